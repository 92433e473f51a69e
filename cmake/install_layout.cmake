# Where an installed suite keeps its files. Every program and library sits in one
# program folder, <prefix>/lib/brivanor (the shape of build/bin), with links in
# <prefix>/bin; data the programs look up beside themselves goes there too.
#
# Install components, one Debian package each (cmake/packaging.cmake):
#   suite      the engine, the libraries, the command-line tools and the front ends
#   simulator  the simulated codec, its ALSA plug-ins and the board files
include(GNUInstallDirs)
set(VEXO_PROGRAM_DIR lib/brivanor)
set(VEXO_LINK_DIR ${CMAKE_BINARY_DIR}/install-links)

# The COMPONENT argument the functions below share (suite when not given) and
# NO_LINK, into <prefix>_COMPONENT and <prefix>_NO_LINK.
macro(_vexo_install_args prefix)
  cmake_parse_arguments(${prefix} "NO_LINK" "COMPONENT" "" ${ARGN})
  if(NOT ${prefix}_COMPONENT)
    set(${prefix}_COMPONENT suite)
  endif()
endmacro()

# vexo_install_program(TARGET [COMPONENT name] [NO_LINK])
# Installs a program (or a shared library) into the program folder; programs get
# a relative link in <prefix>/bin, so the tree can be installed under any prefix.
function(vexo_install_program target)
  _vexo_install_args(I ${ARGN})
  install(TARGETS ${target}
    RUNTIME DESTINATION ${VEXO_PROGRAM_DIR} COMPONENT ${I_COMPONENT}
    LIBRARY DESTINATION ${VEXO_PROGRAM_DIR} COMPONENT ${I_COMPONENT})
  get_target_property(type ${target} TYPE)
  if(I_NO_LINK OR NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  file(MAKE_DIRECTORY ${VEXO_LINK_DIR})
  file(CREATE_LINK ../${VEXO_PROGRAM_DIR}/${name} ${VEXO_LINK_DIR}/${name} SYMBOLIC)
  install(FILES ${VEXO_LINK_DIR}/${name} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${I_COMPONENT})
endfunction()

# vexo_install_autostart(FILE [COMPONENT name])
# An XDG autostart entry, started at log-on for every user. Autostart entries are
# looked up in /etc/xdg, so a tree installed under /usr puts them there (as
# configuration files of its package); any other prefix keeps them under itself.
function(vexo_install_autostart file)
  _vexo_install_args(A ${ARGN})
  get_filename_component(name ${file} NAME)
  install(CODE "
    # file(INSTALL) puts DESTDIR in front of the absolute folder itself.
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(dir /etc/xdg/autostart)
    else()
      set(dir \"\${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart\")
    endif()
    file(INSTALL \"${file}\" DESTINATION \"\${dir}\")
  " COMPONENT ${A_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY VEXO_CONFFILES_${A_COMPONENT} /etc/xdg/autostart/${name})
endfunction()

# vexo_install_naming_program_folder(FILE DESTINATION [COMPONENT name])
# Installs FILE into <prefix>/DESTINATION with @PROGRAM_DIR@ replaced, at install
# time, by the program folder of the prefix the tree really goes to (a package's
# as much as a local one): activation files and units that name a program.
function(vexo_install_naming_program_folder file destination)
  _vexo_install_args(N ${ARGN})
  get_filename_component(name ${file} NAME)
  install(CODE "
    file(READ \"${file}\" text)
    string(REPLACE \"@PROGRAM_DIR@\" \"\${CMAKE_INSTALL_PREFIX}/${VEXO_PROGRAM_DIR}\" text \"\${text}\")
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    file(WRITE \"\${dir}/${name}\" \"\${text}\")
    message(STATUS \"Installing: \${dir}/${name}\")
  " COMPONENT ${N_COMPONENT})
endfunction()
