# Debian packages of the installed tree, one per install component
# (cmake/install_layout.cmake): `scripts/package.sh` builds them into build/packages.
# Run-time dependencies come from the binaries (dpkg-shlibdeps), never by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivanor)
set(CPACK_PACKAGE_VENDOR "Brivanor")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brivanor audio suite maintainers <audio-suite@brivanor.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL suite simulator)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brivanor.example/audio-suite")

set(CPACK_DEBIAN_SUITE_PACKAGE_NAME brivanor)
# A summary line, then the long description (CPack indents it; no semicolons,
# which CMake would read as list separators).
set(CPACK_COMPONENT_SUITE_DESCRIPTION "control suite of a retaskable-jack audio codec
The audio engine VexoSrv on the session bus finds out what was plugged into
each jack of the codec by measuring its impedance, retasks the jack and
applies the suite's rules: speakers muted while headphones are in, the
recording input, bass management. vexoctl and brvreg drive it from the
command line.")
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME brivanor-simulator)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SIMULATOR_DESCRIPTION "simulated codec and driver for the audio suite
kdrv22a-sim answers the codec driver's requests from a board file
(registers, GPIO lines, jacks with plugged devices and their impedance) and
serves the codec as an ALSA sound card through its own ALSA plug-ins, so
the suite runs and is tested on machines without the hardware.")
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_SUGGESTS brivanor)

# Files a package puts under /etc are its configuration files: an upgrade keeps a
# user's edits of them.
foreach(component suite simulator)
  get_property(conffiles GLOBAL PROPERTY VEXO_CONFFILES_${component})
  if(conffiles)
    string(TOUPPER ${component} upper)
    string(REPLACE ";" "\n" lines "${conffiles}")
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/${component}/conffiles "${lines}\n")
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/${component}/conffiles)
  endif()
endforeach()

include(CPack)
