#!/usr/bin/env python3
"""typelibgen: turns a type library (.idl) into C++ interfaces, dispatch tables,
enumerations, status and class tables, and D-Bus introspection files.

usage: typelibgen.py IDL --out DIR [--namespace NS] [--root DIR] [--import-dir DIR...]
example: typelibgen.py typelib/VexoSrv.idl --out build/generated/typelib/VexoSrv

Writes into DIR: <Lib>_enums.h, <Lib>_status.h, <Lib>_interfaces.h, <Lib>_defaults.h,
<Lib>_forwarders.h, <Lib>_dispatch.h, <Lib>_dispatch.cpp, the descriptor
<Lib>_library.h and <Lib>_library.cpp (which embeds the D-Bus descriptions), the client
proxies <Lib>_proxies.h and <Lib>_proxies.cpp, and, for a library served on the bus,
dbus/<prefix>.<Interface>.xml. `import NAME` finds NAME.idl beside the importing file,
else in the import folders (default: the project's typelib/). Files whose text is
unchanged are left alone so dependent code does not rebuild. Any error in the input
names its file and line and fails the run without writing anything.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean when run from the build
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks  # noqa: E402
import emit_cpp  # noqa: E402
import emit_dbus  # noqa: E402
import emit_library  # noqa: E402
import emit_proxy  # noqa: E402
from idl_parser import Parser  # noqa: E402
from model import IdlError  # noqa: E402

DEFAULT_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load(idl_path, root=DEFAULT_ROOT, import_dirs=None, namespace=None):
    """Parses and checks; returns (library, errors)."""
    if import_dirs is None:
        import_dirs = [os.path.join(root, "typelib")]
    parser = Parser(root, import_dirs)
    lib = parser.parse_top(idl_path)
    errors = parser.errors
    if namespace:
        lib.namespace = namespace
    if not errors:
        errors = checks.check(lib)
    stem = os.path.splitext(os.path.basename(idl_path))[0]
    if not errors and lib.name != stem:
        errors.append(IdlError(f"{lib.source}:1", f"library '{lib.name}' must live in "
                               f"{lib.name}.idl, not {stem}.idl"))
    return lib, errors


def outputs(lib):
    """{relative path: text} of every generated file."""
    ns = lib.namespace
    files = {
        f"{lib.name}_enums.h": emit_cpp.enums_header(lib, ns),
        f"{lib.name}_status.h": emit_cpp.status_header(lib, ns),
        f"{lib.name}_interfaces.h": emit_cpp.interfaces_header(lib, ns),
        f"{lib.name}_defaults.h": emit_cpp.defaults_header(lib, ns),
        f"{lib.name}_forwarders.h": emit_cpp.forwarders_header(lib, ns),
        f"{lib.name}_dispatch.h": emit_cpp.dispatch_header(lib, ns),
        f"{lib.name}_dispatch.cpp": emit_cpp.dispatch_source(lib, ns),
        f"{lib.name}_library.h": emit_library.library_header(lib, ns),
        f"{lib.name}_library.cpp": emit_library.library_source(lib, ns),
        f"{lib.name}_proxies.h": emit_proxy.proxies_header(lib, ns),
        f"{lib.name}_proxies.cpp": emit_proxy.proxies_source(lib, ns),
    }
    for name, xml in emit_library.introspection(lib):
        files[f"dbus/{lib.dbus_prefix}.{name}.xml"] = xml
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
    ap.add_argument("--import-dir", action="append", dest="import_dirs",
                    help="a folder where `import NAME` looks for NAME.idl (default: ROOT/typelib)")
    args = ap.parse_args(argv)

    root = os.path.abspath(args.root)
    import_dirs = [os.path.abspath(d) for d in args.import_dirs] if args.import_dirs else None
    lib, errors = load(args.idl, root, import_dirs, args.namespace)
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        return 1
    write(args.out, outputs(lib))
    return 0


if __name__ == "__main__":
    sys.exit(main())
