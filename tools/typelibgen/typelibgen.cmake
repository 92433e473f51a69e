# vexo_typelib_generate(IDL file NAMESPACE ns SOURCES var PROXIES var DIR var)
# Generates a type library's C++ and D-Bus files into
# ${VEXO_GENERATED_DIR}/typelib/<IdlStem>/ at build time: sets SOURCES to the
# generated headers and sources to build, PROXIES to the client proxies (built apart,
# since they need the Qt-based client library) and DIR to the folder (its dbus/
# folder holds the D-Bus descriptions). The outputs must be built by a target of the
# calling directory.
function(vexo_typelib_generate)
  set(generator_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  cmake_parse_arguments(TL "" "IDL;NAMESPACE;SOURCES;PROXIES;DIR" "" ${ARGN})
  if(NOT TL_IDL OR NOT TL_NAMESPACE)
    message(FATAL_ERROR "vexo_typelib_generate needs IDL and NAMESPACE")
  endif()
  get_filename_component(stem ${TL_IDL} NAME_WE)
  get_filename_component(idl_dir ${TL_IDL} DIRECTORY)
  set(out_dir ${VEXO_GENERATED_DIR}/typelib/${stem})
  set(import_dir ${PROJECT_SOURCE_DIR}/typelib)

  # Every .idl beside and below the top file, since includes may reach any of them,
  # and the runtime's library, which every library imports.
  file(GLOB_RECURSE idl_files CONFIGURE_DEPENDS ${idl_dir}/*.idl)
  file(GLOB generator_files CONFIGURE_DEPENDS ${generator_dir}/*.py)

  set(outputs
    ${out_dir}/${stem}_enums.h
    ${out_dir}/${stem}_status.h
    ${out_dir}/${stem}_interfaces.h
    ${out_dir}/${stem}_defaults.h
    ${out_dir}/${stem}_forwarders.h
    ${out_dir}/${stem}_dispatch.h
    ${out_dir}/${stem}_dispatch.cpp
    ${out_dir}/${stem}_library.h
    ${out_dir}/${stem}_library.cpp)
  set(proxy_outputs ${out_dir}/${stem}_proxies.h ${out_dir}/${stem}_proxies.cpp)
  add_custom_command(
    OUTPUT ${outputs} ${proxy_outputs}
    COMMAND ${Python3_EXECUTABLE} ${generator_dir}/typelibgen.py ${TL_IDL}
            --out ${out_dir} --namespace ${TL_NAMESPACE} --root ${PROJECT_SOURCE_DIR}
            --import-dir ${import_dir}
    DEPENDS ${idl_files} ${import_dir}/automation.idl ${generator_files}
    COMMENT "Generating ${stem} type library"
    VERBATIM)
  set(${TL_SOURCES} ${outputs} PARENT_SCOPE)
  set(${TL_PROXIES} ${proxy_outputs} PARENT_SCOPE)
  set(${TL_DIR} ${out_dir} PARENT_SCOPE)
endfunction()

# vexo_typelib(NAME IDL file NAMESPACE ns)
# The generated C++ of a type library built into the static library NAME, which links
# `automation` and exposes the generated include dir
# (`#include "<IdlStem>/<IdlStem>_interfaces.h"`, the descriptor
# `<IdlStem>/<IdlStem>_library.h`). The generated folder is the target property
# VEXO_GENERATED_DIR; the proxies are built by vexo_typelib_proxies.
function(vexo_typelib name)
  cmake_parse_arguments(TL "" "IDL;NAMESPACE" "" ${ARGN})
  vexo_typelib_generate(IDL ${TL_IDL} NAMESPACE ${TL_NAMESPACE}
    SOURCES outputs PROXIES proxy_outputs DIR out_dir)
  add_library(${name} STATIC ${outputs})
  target_include_directories(${name} PUBLIC ${VEXO_GENERATED_DIR}/typelib)
  target_link_libraries(${name} PUBLIC automation)
  vexo_warnings(${name})
  set_target_properties(${name} PROPERTIES VEXO_GENERATED_DIR ${out_dir}
    VEXO_PROXY_SOURCES "${proxy_outputs}")
endfunction()

# vexo_typelib_proxies(NAME TYPELIB typelib-target CLIENT client-library-target)
# Builds the typed client proxies of a library made by vexo_typelib into the static
# library NAME (`#include "<IdlStem>/<IdlStem>_proxies.h"`), linked to the client
# library that carries RemoteObject. May be called from another directory.
function(vexo_typelib_proxies name)
  cmake_parse_arguments(TP "" "TYPELIB;CLIENT" "" ${ARGN})
  if(NOT TP_TYPELIB OR NOT TP_CLIENT)
    message(FATAL_ERROR "vexo_typelib_proxies(${name}) needs TYPELIB and CLIENT")
  endif()
  get_target_property(sources ${TP_TYPELIB} VEXO_PROXY_SOURCES)
  set_source_files_properties(${sources} PROPERTIES GENERATED TRUE)
  add_library(${name} STATIC ${sources})
  # The files come from the type library's generation step.
  add_dependencies(${name} ${TP_TYPELIB})
  target_link_libraries(${name} PUBLIC ${TP_TYPELIB} ${TP_CLIENT})
  vexo_warnings(${name})
endfunction()
