"""Resolves types and checks the rules every library follows."""

import re

from model import BUILTIN_TYPES, INTEGER_LIMITS, ROOT_INTERFACES, IdlError

_BUS_NAME = re.compile(r"[A-Za-z_-][A-Za-z0-9_-]*(\.[A-Za-z_-][A-Za-z0-9_-]*)+$")
_INTERFACE_PREFIX = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)+$")
_OBJECT_PATH = re.compile(r"/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$")


class _Checker:
    def __init__(self, lib):
        self.lib = lib
        self.errors = []

    def error(self, where, message):
        self.errors.append(IdlError(where, message))

    def run(self):
        lib = self.lib
        if not lib.name:
            self.error(f"{lib.source}:1", "no 'library' line")
        lib.namespace = lib.namespace or lib.name.lower()
        self.types = {}
        # Imported declarations first: the library's own may not take their names.
        for imported in lib.imports:
            for kind, items in self.kinds(imported):
                for item in items:
                    self.types.setdefault(item.name, (kind, item))
        for kind, items in self.kinds(lib):
            for item in items:
                item.namespace = lib.namespace
                if item.name in BUILTIN_TYPES or item.name in ROOT_INTERFACES:
                    self.error(item.where, f"'{item.name}' is a built-in type")
                elif item.name in self.types:
                    self.error(item.where, f"'{item.name}' is already declared at "
                               f"{self.types[item.name][1].where}")
                else:
                    self.types[item.name] = (kind, item)
        self.check_bus()
        self.check_statuses()
        self.check_enums()
        for interface in lib.interfaces:
            self.check_interface(interface)
        for events in lib.events:
            for event in events.events:
                for arg in event.args:
                    self.resolve(arg.type)
                    self.check_holds(event.name, arg)
            self.check_unique(events.events, lambda e: e.name, events.name)
        self.check_classes()
        return self.errors

    @staticmethod
    def kinds(lib):
        return (("enumeration", lib.enums), ("interface", lib.interfaces), ("events", lib.events))

    def qualified(self, item):
        """The C++ name of a declared type as this library's generated code writes it."""
        if item.namespace and item.namespace != self.lib.namespace:
            return f"{item.namespace}::{item.name}"
        return item.name

    def resolve(self, t):
        kind, item = self.types.get(t.name, ("", None))
        if t.name in BUILTIN_TYPES:
            t.code, t.cpp, t.dbus = BUILTIN_TYPES[t.name]
        elif t.name in ROOT_INTERFACES:
            t.code, t.cpp, t.dbus = "Object", "automation::IDispatch", "o"
        elif kind == "enumeration":
            t.code, t.cpp, t.dbus = "Enum", self.qualified(item), "i"
        elif kind == "interface" and item.transport:
            self.error(t.where, f"'{t.name}' is answered by the transport and cannot be a "
                       "value's type")
            return False
        elif kind == "interface":
            t.code, t.cpp, t.dbus = "Object", self.qualified(item), "o"
        else:
            self.error(t.where, f"unknown type '{t.name}'")
            return False
        return True

    def check_bus(self):
        lib = self.lib
        if lib.dbus_where is None:
            return
        for what, value, pattern in (("bus name", lib.bus_name, _BUS_NAME),
                                     ("root path", lib.root_path, _OBJECT_PATH),
                                     ("interface prefix", lib.dbus_prefix, _INTERFACE_PREFIX)):
            if not pattern.match(value) or len(value) > 255:
                self.error(lib.dbus_where, f"'{value}' is not a valid D-Bus {what}")
        if lib.root_path == "/":
            self.error(lib.dbus_where, "the root path must name a path below '/', "
                       "which stands for the null object")

    def check_statuses(self):
        seen = {s.name: s.where for imported in self.lib.imports for s in imported.statuses}
        for s in self.lib.statuses:
            if s.name in seen:
                self.error(s.where, f"status '{s.name}' is already declared at {seen[s.name]}")
            seen[s.name] = s.where

    def check_enums(self):
        # enumerator name -> where, across the whole library and what it imports
        seen = {v.name: v.where for imported in self.lib.imports
                for e in imported.enums for v in e.values}
        for e in self.lib.enums:
            for v in e.values:
                if v.name in seen:
                    self.error(v.where, f"enumerator '{v.name}' is already declared at "
                               f"{seen[v.name]}")
                else:
                    seen[v.name] = v.where

    def check_unique(self, items, key, owner):
        seen = {}
        for item in items:
            k = key(item)
            if k in seen:
                self.error(item.where, f"'{k}' appears twice in {owner} (first at {seen[k]})")
            else:
                seen[k] = item.where

    def check_interface(self, interface):
        expected_slot = 7
        getters = {}
        next_id = 1
        property_ids = {}
        for m in interface.members:
            if m.slot != expected_slot:
                self.error(m.where, f"slot {m.slot} in {interface.name}: expected slot "
                           f"{expected_slot} (slots run 7, 8, 9 ... without gaps)")
                expected_slot = m.slot
            expected_slot += 1
            for arg in m.args:
                self.resolve(arg.type)
            if m.result is not None:
                self.resolve(m.result)
            for arg in m.all_args():
                self.check_holds(m.name, arg)
            for arg in m.all_args():
                if arg.range is not None:
                    self.check_range(m, arg)
            if m.kind == "get":
                if m.result is None:
                    self.error(m.where, f"get {m.name} has no ': type'")
                else:
                    getters[m.name] = m
            elif m.kind == "put":
                getter = getters.get(m.name)
                if m.result is None:
                    self.error(m.where, f"put {m.name} has no ': type' for its new value")
                elif getter is not None and getter.result.name != m.result.name:
                    self.error(m.where, f"put {m.name} : {m.result.name} does not match "
                               f"get {m.name} : {getter.result.name} at {getter.where}")
                elif getter is not None and getter.result.holds != m.result.holds:
                    self.error(m.where, f"put {m.name} holds '{m.result.holds}', get {m.name} at "
                               f"{getter.where} holds '{getter.result.holds}'")
            # get and put of one property share a dispatch id
            if not m.explicit_id:
                if m.kind in ("get", "put") and m.name in property_ids:
                    m.dispid = property_ids[m.name]
                else:
                    m.dispid = next_id
                    next_id += 1
            if m.kind in ("get", "put"):
                property_ids.setdefault(m.name, m.dispid)
            # Every library's C++ knows the runtime's E_POINTER, declared or imported or not.
            if (m.null_status != "E_POINTER" and any(a.out for a in m.all_args())
                    and self.lib.find_status(m.null_status) is None):
                self.error(m.where, f"unknown status '{m.null_status}' for a null out-argument of "
                           f"{m.name}")
        self.check_unique(interface.members, lambda m: m.wire_name, interface.name)

    def check_holds(self, owner, arg):
        """`enum=Name` names an enumeration and sits on a plain integer."""
        t = arg.type
        if not t.holds:
            return
        if self.types.get(t.holds, ("",))[0] != "enumeration":
            self.error(t.where, f"enum={t.holds} on '{arg.name}' of {owner} names no enumeration")
        elif t.code not in ("Short", "Long", "ULong"):
            self.error(t.where, f"enum={t.holds} on '{arg.name}' of {owner}: only a short, long or "
                       f"ulong holds an enumeration's values, not a {t.name}")

    def check_range(self, member, arg):
        # A text's range bounds its length in bytes.
        limits = (0, (1 << 31) - 1) if arg.type.is_string else INTEGER_LIMITS.get(arg.type.code)
        if limits is None:
            self.error(member.where, f"'{arg.name}' of {member.name} is a {arg.type.name}: only "
                       "integers, enumerations and texts take a range")
        elif arg.range[0] < limits[0] or arg.range[1] > limits[1]:
            self.error(member.where, f"range {arg.range[0]}..{arg.range[1]} of '{arg.name}' does not "
                       f"fit a {arg.type.name}")

    def check_classes(self):
        progids = {}
        names = {}
        for c in self.lib.classes:
            if c.name in names:
                self.error(c.where, f"class '{c.name}' is already declared at {names[c.name]}")
            names[c.name] = c.where
            kind, item = self.types.get(c.interface, ("", None))
            if kind != "interface":
                self.error(c.where, f"unknown interface '{c.interface}'")
            elif item.transport:
                self.error(c.where, f"'{c.interface}' is answered by the transport; no class "
                           "implements it")
            if c.source and self.types.get(c.source, ("",))[0] != "events":
                self.error(c.where, f"unknown events '{c.source}'")
            if not c.progid:
                c.progid = f"{self.lib.name}.{c.name}"
            # Clients name classes in any letter case, so ids differing in case only clash.
            for pid in (c.progid, c.progid + ".1"):
                key = pid.lower()
                if key in progids:
                    self.error(c.where, f"program id '{pid}' is already used at {progids[key]}")
                progids[key] = c.where


def check(lib):
    return _Checker(lib).run()
