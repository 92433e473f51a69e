"""Writes the typed client proxies: one class per interface a server of the library
answers (imported interfaces too), built on the client library's RemoteObject, with
the members of the interface as typed C++ calls."""

from emit_cpp import banner, cpp_name, member_args
from model import ROOT_INTERFACES

UNTYPED = "automation::Ref<automation::client::RemoteObject>"


def proxy_name(interface_name):
    """IApplication -> Application; names without the I prefix stay as they are."""
    if len(interface_name) > 1 and interface_name[0] == "I" and interface_name[1].isupper():
        return interface_name[1:]
    return interface_name


def _qualified_proxy(ns, t):
    if t.name in ROOT_INTERFACES:
        return UNTYPED
    return f"::{ns}::proxy::{proxy_name(t.name)}"


def _value_type(ns, t):
    if t.is_object:
        return _qualified_proxy(ns, t)
    if t.is_string:
        return "std::string"
    if t.code == "Enum":
        return f"::{t.cpp}" if "::" in t.cpp else f"::{ns}::{t.cpp}"
    return t.cpp


def _param(ns, t, out):
    value = _value_type(ns, t)
    if out:
        return f"{value}*"
    if t.is_object or t.is_string:
        return f"const {value}&"
    return value


def _signature(ns, m):
    return ", ".join(f"{_param(ns, a.type, a.out)} {n}" for n, a in member_args(m))


def proxies_header(lib, ns):
    out = [banner(lib), "#pragma once\n\n#include <cstdint>\n#include <string>\n"
           "#include <string_view>\n#include <utility>\n\n"
           "#include \"automation/client/remote_object.h\"\n#include \"automation/ref.h\"\n"
           "#include \"automation/status.h\"\n",
           "".join(f"#include \"{i.name}/{i.name}_enums.h\"\n" for i in lib.imports),
           f"#include \"{lib.name}/{lib.name}_enums.h\"\n\n",
           "// Typed calls on server objects. A proxy holds its object's RemoteObject; every\n"
           "// member returns the server's status and leaves its description in the thread's\n"
           "// error information. Out values are zero values when the status is a failure.\n",
           f"namespace {ns}::proxy {{\n\n"]
    for i in lib.served_interfaces():
        out.append(f"class {proxy_name(i.name)};\n")
    for i in lib.served_interfaces():
        name = proxy_name(i.name)
        out.append(f"\n// {i.name}, declared at {i.where}\n"
                   f"class {name} {{\n public:\n"
                   f"  static constexpr std::string_view kInterfaceName = \"{i.name}\";\n\n"
                   f"  {name}() = default;\n"
                   f"  explicit {name}({UNTYPED} object) : object_(std::move(object)) {{}}\n\n"
                   f"  const {UNTYPED}& object() const {{ return object_; }}\n"
                   "  explicit operator bool() const { return object_ && !object_->IsNull(); }\n\n")
        for m in i.members:
            out.append(f"  automation::Status {m.wire_name}({_signature(ns, m)});\n")
        out.append(f"\n private:\n  {UNTYPED} object_;\n}};\n")
    out.append(f"\n}}  // namespace {ns}::proxy\n")
    return "".join(out)


def _body(ns, m):
    named = member_args(m)
    ins = [(n, a) for n, a in named if not a.out]
    outs = [(n, a) for n, a in named if a.out]
    lines = []
    for n, _ in outs:
        lines.append(f"  if ({n} == nullptr) return automation::E_POINTER;\n")
    in_list = ", ".join(f"ps::Give({n})" for n, _ in ins)
    lines.append("  std::vector<automation::Variant> replyValues;\n"
                 f"  const automation::Status replyStatus = ps::Call(object_, \"{m.wire_name}\", "
                 f"{{{in_list}}}, &replyValues);\n")
    if outs:
        lines.append(f"  if (replyValues.size() == {len(outs)}) {{\n")
        for index, (n, _) in enumerate(outs):
            lines.append(f"    ps::Take(replyValues[{index}], {n});\n")
        lines.append("  }\n")
    lines.append("  return replyStatus;\n")
    return "".join(lines)


def proxies_source(lib, ns):
    out = [banner(lib), f"#include \"{lib.name}/{lib.name}_proxies.h\"\n\n"
           "#include <vector>\n\n#include \"automation/client/proxy_support.h\"\n"
           "#include \"automation/variant.h\"\n\n",
           f"namespace {ns}::proxy {{\n\nnamespace ps = automation::client::proxy_support;\n"]
    for i in lib.served_interfaces():
        name = proxy_name(i.name)
        out.append(f"\n// {i.name}\n")
        for m in i.members:
            out.append(f"\nautomation::Status {name}::{m.wire_name}({_signature(ns, m)}) {{\n"
                       f"{_body(ns, m)}}}\n")
    out.append(f"\n}}  // namespace {ns}::proxy\n")
    return "".join(out)
