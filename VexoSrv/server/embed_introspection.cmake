# Writes a C++ source holding every introspection document of a type library, so
# the program serves and registers them without reading the build tree at run time.
# cmake -DXML_DIR=... -DPREFIX=com.brivanor.VexoSrv. -DNAMESPACE=vexosrv -DFUNCTION=Name -DOUT=file.cpp -P embed_introspection.cmake
file(GLOB xml_files ${XML_DIR}/*.xml)
list(SORT xml_files)
set(text "// generated from the type library's D-Bus descriptions; do not edit\n")
string(APPEND text "#include \"automation/dbus/exported_library.h\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n")
string(APPEND text "constexpr automation::dbus::InterfaceXml kDocuments[] = {\n")
foreach(f ${xml_files})
  get_filename_component(name ${f} NAME)
  string(REPLACE "${PREFIX}" "" name "${name}")
  string(REGEX REPLACE "\\.xml$" "" name "${name}")
  file(READ ${f} content)
  string(APPEND text "    {\"${name}\", R\"xml(${content})xml\"},\n")
endforeach()
string(APPEND text "};\n}  // namespace\n\nstd::span<const automation::dbus::InterfaceXml> ${FUNCTION}() { return kDocuments; }\n\n}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
