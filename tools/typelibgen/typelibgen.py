#!/usr/bin/env python3
"""typelibgen: turns a type library (.idl) into C++ interfaces, dispatch tables,
enumerations, status and class tables, and D-Bus introspection files.

usage: typelibgen.py IDL --out DIR [--namespace NS] [--root DIR]
example: typelibgen.py typelib/VexoSrv.idl --out build/generated/typelib/VexoSrv

Writes into DIR: <Lib>_enums.h, <Lib>_status.h, <Lib>_interfaces.h, <Lib>_defaults.h, <Lib>_forwarders.h,
<Lib>_dispatch.h,
<Lib>_dispatch.cpp, the client proxies <Lib>_proxies.h and <Lib>_proxies.cpp, and
dbus/<prefix>.<Interface>.xml. Files whose text is unchanged
are left alone so dependent code does not rebuild. Any error in the input names its
file and line and fails the run without writing anything.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean when run from the build
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks  # noqa: E402
import emit_cpp  # noqa: E402
import emit_dbus  # noqa: E402
import emit_proxy  # noqa: E402
from idl_parser import Parser  # noqa: E402
from model import IdlError  # noqa: E402

DEFAULT_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load(idl_path, root=DEFAULT_ROOT):
    """Parses and checks; returns (library, errors)."""
    parser = Parser(root)
    lib = parser.parse_top(idl_path)
    errors = parser.errors
    if not errors:
        errors = checks.check(lib)
    stem = os.path.splitext(os.path.basename(idl_path))[0]
    if not errors and lib.name != stem:
        errors.append(IdlError(f"{lib.source}:1", f"library '{lib.name}' must live in "
                               f"{lib.name}.idl, not {stem}.idl"))
    return lib, errors


def outputs(lib, namespace):
    """{relative path: text} of every generated file."""
    ns = namespace or lib.namespace or lib.name.lower()
    files = {
        f"{lib.name}_enums.h": emit_cpp.enums_header(lib, ns),
        f"{lib.name}_status.h": emit_cpp.status_header(lib, ns),
        f"{lib.name}_interfaces.h": emit_cpp.interfaces_header(lib, ns),
        f"{lib.name}_defaults.h": emit_cpp.defaults_header(lib, ns),
        f"{lib.name}_forwarders.h": emit_cpp.forwarders_header(lib, ns),
        f"{lib.name}_dispatch.h": emit_cpp.dispatch_header(lib, ns),
        f"{lib.name}_dispatch.cpp": emit_cpp.dispatch_source(lib, ns),
        f"{lib.name}_proxies.h": emit_proxy.proxies_header(lib, ns),
        f"{lib.name}_proxies.cpp": emit_proxy.proxies_source(lib, ns),
    }
    for i in lib.interfaces:
        files[f"dbus/{lib.dbus_prefix}.{i.name}.xml"] = emit_dbus.interface_xml(lib, i)
    for e in lib.events:
        files[f"dbus/{lib.dbus_prefix}.{e.name}.xml"] = emit_dbus.events_xml(lib, e)
    return files


def write(out_dir, files):
    os.makedirs(os.path.join(out_dir, "dbus"), exist_ok=True)
    for rel, text in files.items():
        path = os.path.join(out_dir, rel)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, path)
    # An interface that left the library must not keep its old description around.
    dbus_dir = os.path.join(out_dir, "dbus")
    for name in os.listdir(dbus_dir):
        if name.endswith(".xml") and f"dbus/{name}" not in files:
            os.remove(os.path.join(dbus_dir, name))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("idl", help="the library's top .idl file")
    ap.add_argument("--out", required=True, help="directory for the generated files")
    ap.add_argument("--namespace", help="C++ namespace (default: the library line's)")
    ap.add_argument("--root", default=DEFAULT_ROOT,
                    help="project root; file names in banners and errors are relative to it")
    args = ap.parse_args(argv)

    lib, errors = load(args.idl, os.path.abspath(args.root))
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        return 1
    if not lib.dbus_prefix:
        lib.dbus_prefix = lib.name
    write(args.out, outputs(lib, args.namespace))
    return 0


if __name__ == "__main__":
    sys.exit(main())
