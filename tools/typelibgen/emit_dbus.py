"""Writes one D-Bus introspection file per interface (and per events interface)."""

from emit_cpp import member_args

_DOCTYPE = ('<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"\n'
            ' "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">\n')


def _head(lib, name):
    return (f"<!-- generated from {lib.source} by tools/typelibgen; do not edit -->\n"
            f"{_DOCTYPE}<node>\n  <interface name=\"{lib.dbus_prefix}.{name}\">\n")


def interface_xml(lib, interface):
    out = [_head(lib, interface.name)]
    for m in interface.members:  # slot order: clients depend on it
        named = member_args(m)
        out.append(f"    <method name=\"{m.wire_name}\">\n")
        for _, a in named:
            if not a.out:
                out.append(f"      <arg name=\"{a.name}\" type=\"{a.type.dbus}\" "
                           "direction=\"in\"/>\n")
        out.append("      <arg name=\"status\" type=\"i\" direction=\"out\"/>\n"
                   "      <arg name=\"description\" type=\"s\" direction=\"out\"/>\n")
        for _, a in named:
            if a.out:
                out.append(f"      <arg name=\"{a.name}\" type=\"{a.type.dbus}\" "
                           "direction=\"out\"/>\n")
        out.append("    </method>\n")
    out.append("  </interface>\n</node>\n")
    return "".join(out)


def events_xml(lib, events):
    out = [_head(lib, events.name)]
    for e in events.events:
        out.append(f"    <signal name=\"{e.name}\">\n")
        for a in e.args:
            out.append(f"      <arg name=\"{a.name}\" type=\"{a.type.dbus}\"/>\n")
        out.append("    </signal>\n")
    out.append("  </interface>\n</node>\n")
    return "".join(out)
