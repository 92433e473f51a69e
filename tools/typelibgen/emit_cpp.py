"""Writes the C++ outputs: enums, statuses, interfaces, dispatch tables, classes."""

from model import INTEGER_LIMITS

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
    "class", "const", "constexpr", "continue", "default", "delete", "do", "double", "else",
    "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr",
    "operator", "or", "private", "protected", "public", "register", "return", "short",
    "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "xor",
}


def banner(lib):
    return f"// generated from {lib.source} by tools/typelibgen; do not edit\n"


def cpp_name(name):
    return name + "_" if name in CPP_KEYWORDS else name


def int32_literal(value):
    if value == -(1 << 31):
        return "(-2147483647 - 1)"
    return str(value)


def param_type(t, out):
    if t.is_object:
        return f"automation::Ref<{t.cpp}>*" if out else f"{t.cpp}*"
    if t.is_string:
        return "std::string*" if out else "const std::string&"
    return f"{t.cpp}*" if out else t.cpp


def member_args(m):
    """(name, TypeRef, out) in C++ order, names made unique and keyword-safe."""
    result = []
    used = set()
    for arg in m.all_args():
        name = cpp_name(arg.name)
        while name in used:
            name += "_"
        used.add(name)
        result.append((name, arg))
    return result


def enums_header(lib, ns):
    out = [banner(lib), "#pragma once\n\n#include <array>\n#include <cstdint>\n"
           "#include <string_view>\n\n#include \"automation/dispatch_table.h\"\n\n",
           f"namespace {ns} {{\n"]
    for e in lib.enums:
        out.append(f"\nenum {e.name} : int32_t {{\n")
        for v in e.values:
            out.append(f"  {v.name} = {int32_literal(v.value)},\n")
        out.append("};\n")
    out.append("\n// Names for printing and parsing; aliases follow the name they share a value"
               " with.\nnamespace enum_entries {\n")
    for e in lib.enums:
        out.append(f"inline constexpr std::array<automation::EnumEntry, {len(e.values)}> "
                   f"k{e.name}{{{{\n")
        for v in e.values:
            out.append(f"    {{\"{v.name}\", {int32_literal(v.value)}}},\n")
        out.append("}};\n")
    out.append(f"}}  // namespace enum_entries\n\n"
               f"inline constexpr std::array<automation::EnumInfo, {len(lib.enums)}> kEnums{{{{\n")
    for e in lib.enums:
        out.append(f"    {{\"{e.name}\", enum_entries::k{e.name}}},\n")
    out.append("}};\n\n")
    for index, e in enumerate(lib.enums):
        out.append(f"constexpr std::string_view EnumName({e.name} v) "
                   f"{{ return kEnums[{index}].NameOf(v); }}\n")
    out.append("\nconstexpr const automation::EnumInfo* FindEnum(std::string_view name) {\n"
               "  for (const automation::EnumInfo& e : kEnums) {\n"
               "    if (e.name == name) return &e;\n  }\n  return nullptr;\n}\n\n"
               f"}}  // namespace {ns}\n")
    return "".join(out)


def status_literal(value):
    if value < 0:
        return f"static_cast<int32_t>(0x{value & 0xFFFFFFFF:08X}u)"
    return str(value)


def status_header(lib, ns):
    """The library's own status codes as constants, and their table of names and texts.
    Statuses of imported libraries stay in those libraries' headers."""
    out = [banner(lib), "#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
           "#include \"automation/status_entry.h\"\n#include \"automation/status_type.h\"\n\n",
           f"namespace {ns} {{\n\n"]
    for s in lib.statuses:
        out.append(f"inline constexpr automation::Status {s.name} = {status_literal(s.value)};\n")
    out.append(f"\ninline constexpr std::array<automation::StatusEntry, {len(lib.statuses)}> "
               "kStatusTable{{\n")
    for s in lib.statuses:
        text = s.text.replace("\\", "\\\\").replace('"', '\\"')
        out.append(f"    {{\"{s.name}\", {s.name}, \"{text}\"}},\n")
    out.append("}};\n\n"
               "// The first entry with `value`, or nullptr.\n"
               "constexpr const automation::StatusEntry* FindStatus(int32_t value) {\n"
               "  for (const automation::StatusEntry& s : kStatusTable) {\n"
               "    if (s.value == value) return &s;\n  }\n  return nullptr;\n}\n\n"
               f"}}  // namespace {ns}\n")
    return "".join(out)


def _c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _qualified_status(lib, name):
    status = lib.find_status(name)
    owner = next((l for l in [lib] + lib.imports if status in l.statuses), lib)
    return f"{owner.namespace or owner.name.lower()}::{name}"


def _public_member(lib, m):
    """The member callers use: it answers a null out-argument itself, then calls the
    implementation's hook so that no exception escapes."""
    named = member_args(m)
    params = ", ".join(f"{param_type(a.type, a.out)} {n}" for n, a in named)
    outs = [n for n, a in named if a.out]
    lines = [f"  // slot {m.slot}, id {m.dispid}\n"
             f"  automation::Status {m.wire_name}({params}) {{\n"]
    if outs:
        status = lib.find_status(m.null_status)
        text = m.null_text if m.null_text is not None else status.text if status else ""
        test = " || ".join(f"{n} == nullptr" for n in outs)
        if status is not None and status.value == 0:
            answer = "automation::S_OK"
        else:
            name = _qualified_status(lib, m.null_status) if status else f"automation::{m.null_status}"
            answer = f"automation::NullOutArgument({name}, {_c_string(text)})"
        lines.append(f"    if ({test}) return {answer};\n")
    for n, a in named:
        if a.range is None:
            continue
        low, high = a.range
        if a.type.is_string:
            # A text's range bounds its length in bytes.
            test = (f"{n}.size() < {low}u || " if low > 0 else "") + f"{n}.size() > {high}u"
            lines.append(f"    if ({test}) "
                         f"return automation::OutOfRange(\"length of {a.name}\", "
                         f"static_cast<int64_t>({n}.size()), {low}, {high});\n")
            continue
        type_low, type_high = INTEGER_LIMITS[a.type.code]
        # A bound at the type's own limit needs no comparison (and gets a warning).
        tests = ([f"static_cast<int64_t>({n}) < {low}"] if low > type_low else []) + \
                ([f"static_cast<int64_t>({n}) > {high}"] if high < type_high else [])
        if tests:
            # A put's new value is named by its property.
            shown = m.name if m.kind == "put" and a is named[-1][1] else a.name
            lines.append(f"    if ({' || '.join(tests)}) "
                         f"return automation::OutOfRange(\"{shown}\", {n}, {low}, {high});\n")
    call = ", ".join(n for n, _ in named)
    lines.append(f"    return automation::Guarded([&] {{ return {m.hook_name}({call}); }});\n  }}\n")
    return "".join(lines)


def interfaces_header(lib, ns):
    out = [banner(lib), "#pragma once\n\n#include <cstdint>\n#include <string>\n"
           "#include <string_view>\n\n#include \"automation/dispatch_object.h\"\n"
           "#include \"automation/member_guard.h\"\n"
           "#include \"automation/ref.h\"\n#include \"automation/status.h\"\n"]
    for header in sorted({i.header for i in lib.interfaces if i.header}):
        out.append(f"#include \"{header}\"\n")
    for imported in lib.imports:
        out.append(f"#include \"{imported.name}/{imported.name}_interfaces.h\"\n")
    out.append(f"#include \"{lib.name}/{lib.name}_enums.h\"\n\nnamespace {ns} {{\n\n")
    for i in lib.interfaces:
        if not i.external and not i.transport:
            out.append(f"class {i.name};\n")
    for i in lib.interfaces:
        # The runtime's own library declares the class itself; others get an alias.
        if i.external and i.external.lstrip(":") != f"{ns}::{i.name}":
            out.append(f"// defined by the runtime, declared at {i.where}\n"
                       f"using {i.name} = {i.external};\n")
    for i in lib.interfaces:
        if i.transport:
            out.append(f"\n// answered by the transport, which knows the caller; declared at "
                       f"{i.where}\nstruct {i.name} {{\n"
                       f"  static constexpr std::string_view kInterfaceName = \"{i.name}\";\n}};\n")
        if i.external or i.transport:
            continue
        what = f"collection of {i.collection_of}" if i.collection_of else "interface"
        out.append(f"\n// {what}, declared at {i.where}. Callers use the public members;"
                   f"\n// an implementation overrides the do_ members, which get no null out-argument."
                   f"\nclass {i.name} : public automation::IDispatch {{\n public:\n"
                   f"  static constexpr std::string_view kInterfaceName = \"{i.name}\";\n\n")
        for m in i.members:
            out.append(_public_member(lib, m))
        out.append("\n protected:\n"
                   f"  ~{i.name}() override = default;\n\n")
        for m in i.members:
            params = ", ".join(f"{param_type(a.type, a.out)} {n}" for n, a in member_args(m))
            out.append(f"  virtual automation::Status {m.hook_name}({params}) = 0;\n")
        out.append("};\n")
    for ev in lib.events:
        out.append(f"\n// events, declared at {ev.where}; subscribers implement it\n"
                   f"class {ev.name} : public automation::IDispatch {{\n public:\n"
                   f"  static constexpr std::string_view kInterfaceName = \"{ev.name}\";\n")
        for e in ev.events:
            params = ", ".join(f"{param_type(a.type, False)} {cpp_name(a.name)}"
                               for a in e.args)
            out.append(f"  virtual void {e.name}({params}) = 0;\n")
        out.append("\n protected:\n"
                   f"  ~{ev.name}() override = default;\n}};\n")
    out.append(f"\n}}  // namespace {ns}\n")
    return "".join(out)


def dispatch_header(lib, ns):
    help_text = lib.helpstring.replace("\\", "\\\\").replace('"', '\\"')
    return "".join([
        banner(lib), "#pragma once\n\n#include <cstdint>\n#include <span>\n"
        "#include <string_view>\n\n#include \"automation/dispatch_table.h\"\n\n",
        f"namespace {ns} {{\n\n",
        f"inline constexpr std::string_view kLibraryName = \"{lib.name}\";\n",
        f"inline constexpr std::string_view kLibraryVersion = \"{lib.version}\";\n",
        f"inline constexpr int32_t kLibraryLcid = 0x{lib.lcid:X};\n",
        f"inline constexpr std::string_view kLibraryHelpString = \"{help_text}\";\n\n",
        "// Where a server of the library lives on the bus (empty for a library used in\n"
        "// process only) and the prefix of its interface names there.\n",
        f"inline constexpr std::string_view kBusName = \"{lib.bus_name}\";\n",
        f"inline constexpr std::string_view kRootPath = \"{lib.root_path}\";\n",
        f"inline constexpr std::string_view kDbusPrefix = \"{lib.dbus_prefix}\";\n\n",
        "// The table of one interface (events interfaces included), the library's own or\n"
        "// an imported one, or nullptr.\n",
        "const automation::DispatchTable* FindDispatchTable(std::string_view interfaceName);\n",
        "// The library's own tables.\n",
        "std::span<const automation::DispatchTable> AllDispatchTables();\n\n",
        "// The class registered under `progid` or its versioned form, in any letter case,\n"
        "// or nullptr.\n",
        "const automation::ClassInfo* FindClass(std::string_view progid);\n",
        "std::span<const automation::ClassInfo> AllClasses();\n\n",
        f"}}  // namespace {ns}\n"])


def _type_code(t):
    return f"automation::TypeCode::{t.code}"


def _storage_type(t):
    if t.is_object:
        return f"{t.cpp}*"
    if t.is_string:
        return "std::string"
    return t.cpp


def _out_storage_type(t):
    if t.is_object:
        return f"automation::Ref<{t.cpp}>"
    if t.is_string:
        return "std::string"
    return t.cpp


def _arg_table(prefix, args):
    rows = "".join(f"    {{\"{a.name}\", {_type_code(a.type)}, \"{a.type.name}\", "
                   f"{'true' if a.out else 'false'}"
                   + (f", \"{a.type.holds}\"" if a.type.holds else "") + "},\n" for a in args)
    return (f"constexpr std::array<automation::ArgInfo, {len(args)}> {prefix}{{{{\n"
            f"{rows}}}}};\n")


def _invoker(fn, interface_name, call_name, named_args, is_event):
    ins = [(n, a) for n, a in named_args if not a.out]
    outs = [(n, a) for n, a in named_args if a.out]
    lines = [f"automation::Status {fn}(automation::IDispatch* self,\n"
             f"    std::span<const automation::Variant> in, std::vector<automation::Variant>& out) {{\n"]
    for n, a in ins:
        init = " = nullptr" if a.type.is_object else "{}"
        lines.append(f"  {_storage_type(a.type)} a_{n}{init};\n")
    for n, a in outs:
        lines.append(f"  {_out_storage_type(a.type)} o_{n}{{}};\n")
    lines.append("  const automation::Status status = [&]() -> automation::Status {\n"
                 f"    auto* object = dynamic_cast<{interface_name}*>(self);\n"
                 "    if (object == nullptr) return automation::E_NOINTERFACE;\n"
                 f"    if (in.size() != {len(ins)}) return d::BadParamCount({len(ins)}, in.size());\n")
    for index, (n, a) in enumerate(ins):
        lines.append(f"    if (auto s = d::Decode(in[{index}], &a_{n}, \"{a.name}\"); "
                     "automation::Failed(s)) return s;\n")
    call_args = ", ".join(f"&o_{n}" if a.out else f"a_{n}" for n, a in named_args)
    if is_event:
        lines.append(f"    object->{call_name}({call_args});\n    return automation::S_OK;\n")
    else:
        lines.append(f"    return object->{call_name}({call_args});\n")
    lines.append("  }();\n  out.clear();\n")
    if outs:
        lines.append("  if (automation::Failed(status)) {\n")
        for n, _ in outs:
            lines.append(f"    o_{n} = decltype(o_{n}){{}};\n")
        lines.append("  }\n")
        for n, _ in outs:
            lines.append(f"  out.push_back(d::Encode(o_{n}));\n")
    lines.append("  return status;\n}\n")
    return "".join(lines)


_KIND = {"get": "Get", "put": "Put", "method": "Method"}


def dispatch_source(lib, ns):
    out = [banner(lib), f"#include \"{lib.name}/{lib.name}_dispatch.h\"\n\n"
           "#include <array>\n#include <string>\n#include <vector>\n\n"
           "#include \"automation/dispatch_args.h\"\n"
           f"#include \"{lib.name}/{lib.name}_interfaces.h\"\n"
           f"#include \"{lib.name}/{lib.name}_library.h\"\n\n",
           f"namespace {ns} {{\n\nnamespace {{\n\nnamespace d = automation::dispatch;\n"]
    tables = []
    for i in lib.interfaces:
        rows = []
        out.append(f"\n// {i.name}\n\n")
        for m in i.members:
            stem = f"{i.name}_{m.wire_name}"
            named = member_args(m)
            out.append(_arg_table(f"kArgs_{stem}", [a for _, a in named]))
            # The transport answers these members itself: nothing to invoke.
            invoker = "nullptr"
            if not i.transport:
                out.append(_invoker(f"Invoke_{stem}", i.name, m.wire_name, named, False))
                invoker = f"&Invoke_{stem}"
            rows.append(f"    {{\"{m.name}\", \"{m.wire_name}\", {m.dispid}, {m.slot}, "
                        f"automation::MemberKind::{_KIND[m.kind]}, kArgs_{stem}, "
                        f"{invoker}}},\n")
        out.append(f"\nconstexpr std::array<automation::DispatchMember, {len(rows)}> "
                   f"kMembers_{i.name}{{{{\n{''.join(rows)}}}}};\n")
        tables.append(i.name)
    for ev in lib.events:
        rows = []
        out.append(f"\n// {ev.name}\n\n")
        for index, e in enumerate(ev.events):
            stem = f"{ev.name}_{e.name}"
            named = [(f"{cpp_name(a.name)}", a) for a in e.args]
            out.append(_arg_table(f"kArgs_{stem}", e.args))
            out.append(_invoker(f"Invoke_{stem}", ev.name, e.name, named, True))
            # Events have no slots; they are numbered in declaration order like members.
            rows.append(f"    {{\"{e.name}\", \"{e.name}\", {index + 1}, {index + 7}, "
                        f"automation::MemberKind::Method, kArgs_{stem}, &Invoke_{stem}}},\n")
        out.append(f"\nconstexpr std::array<automation::DispatchMember, {len(rows)}> "
                   f"kMembers_{ev.name}{{{{\n{''.join(rows)}}}}};\n")
        tables.append(ev.name)
    out.append(f"\nconstexpr std::array<automation::DispatchTable, {len(tables)}> kTables{{{{\n")
    for name in tables:
        out.append(f"    {{\"{name}\", kMembers_{name}}},\n")
    out.append("}};\n\n")
    out.append(f"constexpr std::array<automation::ClassInfo, {len(lib.classes)}> kClasses{{{{\n")
    for c in lib.classes:
        out.append(f"    {{\"{c.name}\", \"{c.progid}\", \"{c.progid}.1\", \"{c.interface}\", "
                   f"\"{c.source}\", {'true' if c.singleton else 'false'}}},\n")
    out.append("}};\n\n}  // namespace\n\n")
    out.append(
        "const automation::DispatchTable* FindDispatchTable(std::string_view interfaceName) {\n"
        "  return kTypeLibrary.FindTable(interfaceName);\n}\n\n"
        "std::span<const automation::DispatchTable> AllDispatchTables() { return kTables; }\n\n"
        "const automation::ClassInfo* FindClass(std::string_view progid) {\n"
        "  return kTypeLibrary.FindClass(progid);\n}\n\n"
        "std::span<const automation::ClassInfo> AllClasses() { return kClasses; }\n\n"
        f"}}  // namespace {ns}\n")
    return "".join(out)


def defaults_header(lib, ns):
    """`<I>Defaults`: every member answers E_NOTIMPL. An object whose behaviour is not
    built yet derives from it and overrides only what it has, so it can already be
    created, held and dispatched to."""
    out = [banner(lib), "#pragma once\n\n",
           f"#include \"{lib.name}/{lib.name}_interfaces.h\"\n\nnamespace {ns} {{\n"]
    for i in lib.interfaces:
        if i.external or i.transport:
            continue
        out.append(f"\nclass {i.name}Defaults : public {i.name} {{\n protected:\n")
        for m in i.members:
            params = ", ".join(f"{param_type(a.type, a.out)}" for _, a in member_args(m))
            out.append(f"  automation::Status {m.hook_name}({params}) override "
                       "{ return automation::E_NOTIMPL; }\n")
        out.append("};\n")
    out.append(f"\n}}  // namespace {ns}\n")
    return "".join(out)


def _forward_value(a):
    if a.type.is_object:
        return f"automation::Variant(automation::Ref<automation::IDispatch>({cpp_name(a.name)}))"
    if a.type.code == "Enum":
        return f"automation::Variant(static_cast<int32_t>({cpp_name(a.name)}))"
    return f"automation::Variant({cpp_name(a.name)})"


def forwarders_header(lib, ns):
    """`<Events>Forwarder`: a subscriber that hands every event on as its name and its
    values, so a transport (the D-Bus edge) can deliver any event without code per event."""
    out = [banner(lib), "#pragma once\n\n#include <string_view>\n#include <vector>\n\n"
           "#include \"automation/variant.h\"\n",
           f"#include \"{lib.name}/{lib.name}_interfaces.h\"\n\nnamespace {ns} {{\n"]
    for ev in lib.events:
        out.append(f"\nclass {ev.name}Forwarder : public {ev.name} {{\n public:\n"
                   "  virtual void Forward(std::string_view event,"
                   " std::vector<automation::Variant> values) = 0;\n\n")
        for e in ev.events:
            params = ", ".join(f"{param_type(a.type, False)} {cpp_name(a.name)}"
                               for a in e.args)
            values = ", ".join(_forward_value(a) for a in e.args)
            out.append(f"  void {e.name}({params}) override {{ Forward(\"{e.name}\", {{{values}}}); }}\n")
        out.append("};\n")
    out.append(f"\n}}  // namespace {ns}\n")
    return "".join(out)
