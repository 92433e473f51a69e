# vexo_inproc_library(TARGET OBJECTS objects_target SOURCES file...)
# A library programs load in their own process (kreq, VexoCtrl): a shared object
# in the program folder holding its objects and its own copy of the component
# runtime, of which only the exported entry points are visible.
function(vexo_inproc_library target)
  cmake_parse_arguments(L "" "OBJECTS" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${L_SOURCES})
  target_link_libraries(${target} PRIVATE ${L_OBJECTS} automation_inproc)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  vexo_warnings(${target})
  vexo_install_program(${target})
endfunction()
