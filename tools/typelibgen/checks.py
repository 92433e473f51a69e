"""Resolves types and checks the rules every library follows."""

from model import BUILTIN_TYPES, ROOT_INTERFACES, IdlError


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
        self.types = {}
        for kind, items in (("enumeration", lib.enums), ("interface", lib.interfaces),
                            ("events", lib.events)):
            for item in items:
                if item.name in BUILTIN_TYPES or item.name in ROOT_INTERFACES:
                    self.error(item.where, f"'{item.name}' is a built-in type")
                elif item.name in self.types:
                    self.error(item.where, f"'{item.name}' is already declared at "
                               f"{self.types[item.name][1].where}")
                else:
                    self.types[item.name] = (kind, item)
        self.check_statuses()
        self.check_enums()
        for interface in lib.interfaces:
            self.check_interface(interface)
        for events in lib.events:
            for event in events.events:
                for arg in event.args:
                    self.resolve(arg.type)
            self.check_unique(events.events, lambda e: e.name, events.name)
        self.check_classes()
        return self.errors

    def resolve(self, t):
        if t.name in BUILTIN_TYPES:
            t.code, t.cpp, t.dbus = BUILTIN_TYPES[t.name]
        elif t.name in ROOT_INTERFACES:
            t.code, t.cpp, t.dbus = "Object", "automation::IDispatch", "o"
        elif self.types.get(t.name, ("",))[0] == "enumeration":
            t.code, t.cpp, t.dbus = "Enum", t.name, "i"
        elif self.types.get(t.name, ("",))[0] == "interface":
            t.code, t.cpp, t.dbus = "Object", t.name, "o"
        else:
            self.error(t.where, f"unknown type '{t.name}'")
            return False
        return True

    def check_statuses(self):
        seen = {}
        for s in self.lib.statuses:
            if s.name in seen:
                self.error(s.where, f"status '{s.name}' is already declared at {seen[s.name]}")
            seen[s.name] = s.where

    def check_enums(self):
        seen = {}  # enumerator name -> where, across the whole library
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
            # get and put of one property share a dispatch id
            if not m.explicit_id:
                if m.kind in ("get", "put") and m.name in property_ids:
                    m.dispid = property_ids[m.name]
                else:
                    m.dispid = next_id
                    next_id += 1
            if m.kind in ("get", "put"):
                property_ids.setdefault(m.name, m.dispid)
        self.check_unique(interface.members, lambda m: m.wire_name, interface.name)

    def check_classes(self):
        progids = {}
        names = {}
        for c in self.lib.classes:
            if c.name in names:
                self.error(c.where, f"class '{c.name}' is already declared at {names[c.name]}")
            names[c.name] = c.where
            if self.types.get(c.interface, ("",))[0] != "interface":
                self.error(c.where, f"unknown interface '{c.interface}'")
            if c.source and self.types.get(c.source, ("",))[0] != "events":
                self.error(c.where, f"unknown events '{c.source}'")
            if not c.progid:
                c.progid = f"{self.lib.name}.{c.name}"
            for pid in (c.progid, c.progid + ".1"):
                if pid in progids:
                    self.error(c.where, f"program id '{pid}' is already used at {progids[pid]}")
                progids[pid] = c.where


def check(lib):
    return _Checker(lib).run()
