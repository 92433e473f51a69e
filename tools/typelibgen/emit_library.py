"""Writes the library's descriptor: one plain C++ object naming the library's place on
the bus, its tables, classes, enumerations and statuses, its imported libraries and
its interface descriptions, which servers and clients are given instead of glue."""

from emit_cpp import banner
import emit_dbus


def _cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def library_header(lib, ns):
    return (f"{banner(lib)}#pragma once\n\n#include \"automation/type_library.h\"\n\n"
            f"namespace {ns} {{\n\n"
            f"// The {lib.name} library as a server serves it and a client speaks it.\n"
            "extern const automation::TypeLibrary kTypeLibrary;\n\n"
            f"}}  // namespace {ns}\n")


def introspection(lib):
    """(interface name, document) of everything a server of `lib` describes on the bus,
    imported interfaces included, in file-name order."""
    if not lib.bus_name:
        return []
    documents = [(i.name, emit_dbus.interface_xml(lib, i)) for i in lib.served_interfaces()]
    documents += [(e.name, emit_dbus.events_xml(lib, e)) for e in lib.events]
    return sorted(documents)


def _sink_maker(lib):
    out = ["automation::Ref<automation::IDispatch> MakeSink(std::string_view eventsInterface,\n"
           "                                              automation::EventForward forward) {\n"]
    for e in lib.events:
        out.append(f"  if (eventsInterface == {e.name}::kInterfaceName) {{\n"
                   f"    return automation::MakeRef<automation::ForwardingSink<{e.name}Forwarder>>("
                   "std::move(forward));\n  }\n")
    out.append("  return {};\n}\n")
    return "".join(out)


def library_source(lib, ns):
    documents = introspection(lib)
    out = [banner(lib), f"#include \"{lib.name}/{lib.name}_library.h\"\n\n"
           "#include <array>\n#include <string_view>\n#include <utility>\n\n"]
    if lib.events:
        out.append("#include \"automation/forwarding_sink.h\"\n")
    for imported in lib.imports:
        out.append(f"#include \"{imported.name}/{imported.name}_library.h\"\n")
    out.append(f"#include \"{lib.name}/{lib.name}_dispatch.h\"\n"
               f"#include \"{lib.name}/{lib.name}_enums.h\"\n")
    if lib.events:
        out.append(f"#include \"{lib.name}/{lib.name}_forwarders.h\"\n")
    out.append(f"#include \"{lib.name}/{lib.name}_status.h\"\n\n"
               f"namespace {ns} {{\n\nnamespace {{\n\n")
    out.append(f"constexpr std::array<automation::InterfaceXml, {len(documents)}> kIntrospection{{{{\n")
    for name, xml in documents:
        out.append(f"    {{\"{name}\", R\"xml({xml})xml\"}},\n")
    out.append("}};\n\n")
    out.append(f"constexpr std::array<const automation::TypeLibrary*, {len(lib.imports)}> kImports{{{{")
    out.append(", ".join(f"&::{imported.namespace}::kTypeLibrary" for imported in lib.imports))
    out.append("}};\n\n")
    if lib.events:
        out.append(_sink_maker(lib) + "\n")
    out.append("}  // namespace\n\n")
    out.append("constexpr automation::TypeLibrary kTypeLibrary{\n"
               f"    .name = {_cpp_string(lib.name)},\n"
               f"    .version = {_cpp_string(lib.version)},\n"
               "    .busName = kBusName,\n"
               "    .rootPath = kRootPath,\n"
               "    .interfacePrefix = kDbusPrefix,\n"
               "    .tables = &AllDispatchTables,\n"
               "    .classes = &AllClasses,\n"
               "    .enums = kEnums,\n"
               "    .statuses = kStatusTable,\n"
               "    .introspection = kIntrospection,\n"
               "    .imports = kImports,\n"
               f"    .makeSink = {'&MakeSink' if lib.events else 'nullptr'},\n"
               "};\n\n"
               f"}}  // namespace {ns}\n")
    return "".join(out)
