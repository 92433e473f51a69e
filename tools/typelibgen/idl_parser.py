"""Reads a top .idl file (following its includes) into a Library."""

import os
import re

from model import (Arg, ClassDef, Enum, Enumerator, Event, Events, IdlError, Interface,
                   Library, Member, StatusCode, TypeRef, Where)

_TOKEN = re.compile(r"""
    \s*(?:
      (?P<string>"[^"]*")
    | (?P<number>(?:-?0[xX][0-9a-fA-F]+|-?[0-9]+)(?=[\s(),:=]|$))
    | (?P<ident>[A-Za-z_][A-Za-z0-9_.]*(?:::[A-Za-z_][A-Za-z0-9_]*)*(?=[\s(),:=]|$))
    | (?P<outmark>\[out\])
    | (?P<punct>[(),:=])
    | (?P<word>[^\s(),:="]+)
    )""", re.VERBOSE)
_IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
_RANGE = re.compile(r"-?(?:0[xX][0-9a-fA-F]+|[0-9]+)\.\.-?(?:0[xX][0-9a-fA-F]+|[0-9]+)$")
KINDS = ("get", "put", "method")
INT32_MIN, INT32_MAX, UINT32_MAX = -(1 << 31), (1 << 31) - 1, (1 << 32) - 1


def _strip_comment(line):
    in_string = False
    for i, c in enumerate(line):
        if c == '"':
            in_string = not in_string
        elif c == "#" and not in_string:
            return line[:i]
    return line


def tokenize(text, where):
    tokens = []
    pos = 0
    text = text.rstrip()
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m or m.end() == pos:
            raise IdlError(where, f"cannot read '{text[pos:].strip()}'")
        kind = m.lastgroup
        tokens.append((kind, m.group(kind)))
        pos = m.end()
    return tokens


def parse_int32(text, where, what):
    """Decimal or 0x hex; hex up to 0xFFFFFFFF is taken as the 32-bit pattern."""
    try:
        if text.lower().lstrip("-").startswith("0x"):
            value = int(text, 16)
            if 0 <= value <= UINT32_MAX and value > INT32_MAX:
                value -= 1 << 32
        else:
            value = int(text, 10)
    except ValueError:
        raise IdlError(where, f"{what} '{text}' is not a number")
    if not INT32_MIN <= value <= INT32_MAX:
        raise IdlError(where, f"{what} {text} does not fit in 32 bits")
    return value


class _Line:
    """Cursor over the tokens of one line."""

    def __init__(self, tokens, where):
        self.tokens = tokens
        self.pos = 0
        self.where = where

    def peek(self, offset=0):
        i = self.pos + offset
        return self.tokens[i] if i < len(self.tokens) else (None, None)

    def at_end(self):
        return self.pos >= len(self.tokens)

    def next(self, expected_kind=None, what="a name"):
        kind, text = self.peek()
        if kind is None or (expected_kind and kind != expected_kind):
            found = f"'{text}'" if text is not None else "end of line"
            raise IdlError(self.where, f"expected {what}, found {found}")
        self.pos += 1
        return text

    def name(self, what="a name"):
        text = self.next("ident", what)
        if not _IDENT.match(text):
            raise IdlError(self.where, f"'{text}' is not a valid name")
        return text

    def accept(self, text):
        if self.peek()[1] == text:
            self.pos += 1
            return True
        return False

    def expect(self, text):
        if not self.accept(text):
            found = self.peek()[1]
            raise IdlError(self.where, f"expected '{text}', found "
                           + (f"'{found}'" if found is not None else "end of line"))

    def attributes(self, allowed_values, allowed_flags=()):
        """Trailing `key=value` and bare flag words."""
        values, flags = {}, set()
        while not self.at_end():
            key = self.next("ident", "an attribute")
            if self.accept("="):
                if key not in allowed_values:
                    raise IdlError(self.where, f"unknown keyword '{key}'")
                values[key] = self.next(what=f"a value for {key}")
            elif key in allowed_flags:
                flags.add(key)
            else:
                raise IdlError(self.where, f"unknown keyword '{key}'")
        return values, flags

    def value_range(self):
        """`lo..hi`, both 32-bit and lo <= hi."""
        text = self.next(what="a range")
        low, high = (parse_int32(part, self.where, "range bound") for part in text.split(".."))
        if low > high:
            raise IdlError(self.where, f"range {text} is empty")
        return (low, high)

    def type_ref(self):
        where = self.where
        first = self.next("ident", "a type")
        if first == "unsigned":
            if self.accept("long") or self.accept("int"):
                return TypeRef("ulong", where)
            raise IdlError(where, "expected 'long' after 'unsigned'")
        return TypeRef(first, where)

    def at_enum_attribute(self):
        """`enum=Name` follows: the enumeration a plain integer holds."""
        return self.peek()[1] == "enum" and self.peek(1)[1] == "="

    def arg_list(self, allow_out):
        args = []
        self.expect("(")
        if self.accept(")"):
            return args
        while True:
            out = False
            if self.peek()[0] == "outmark" or (self.peek()[1] == "out"
                                                and self.peek(1)[0] == "ident"):
                self.pos += 1
                out = True
                if not allow_out:
                    raise IdlError(self.where, "out-arguments are not allowed here")
            t = self.type_ref()
            if self.peek()[0] == "ident" and not self.at_enum_attribute():
                name = self.name("an argument name")
            else:
                name = f"arg{len(args) + 1}"
            arg = Arg(t, name, out)
            if _RANGE.match(self.peek()[1] or ""):
                if out:
                    raise IdlError(self.where, f"out-argument '{name}' takes no range")
                arg.range = self.value_range()
            if self.at_enum_attribute():
                self.pos += 2
                t.holds = self.name("an enumeration name")
            args.append(arg)
            if self.accept(")"):
                return args
            self.expect(",")


class Parser:
    """`import_dirs`: where `import NAME` looks for NAME.idl after the importing file's
    own folder. `importing`: the top files of the libraries whose import led here."""

    def __init__(self, root, import_dirs=(), importing=()):
        self.root = root
        self.import_dirs = list(import_dirs)
        self.importing = tuple(importing)
        self.lib = Library()
        self.errors = []
        self._open_files = []

    def display(self, path):
        rel = os.path.relpath(path, self.root)
        return path if rel.startswith("..") else rel

    def parse_top(self, path):
        path = os.path.abspath(path)
        self.lib_top = path
        self.lib.source = self.display(path)
        self._parse_file(path, Where(self.display(path), 0))
        return self.lib

    def _parse_file(self, path, included_from):
        if path in self._open_files:
            self.errors.append(IdlError(included_from, f"'{self.display(path)}' includes itself"))
            return
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError as e:
            self.errors.append(IdlError(included_from, f"cannot read '{self.display(path)}': "
                                        f"{e.strerror}"))
            return
        self._open_files.append(path)
        block = None  # the open enum / interface / events
        shown = self.display(path)
        for number, raw in enumerate(lines, start=1):
            where = Where(shown, number)
            try:
                tokens = tokenize(_strip_comment(raw), where)
                if not tokens:
                    continue
                line = _Line(tokens, where)
                if block is not None:
                    if tokens[0][1] == "end" and len(tokens) == 1:
                        block = None
                    elif isinstance(block, Enum):
                        self._enum_value(block, line)
                    elif isinstance(block, Interface):
                        self._member(block, line)
                    else:
                        self._event(block, line)
                else:
                    block = self._top_level(line, path)
            except IdlError as e:
                self.errors.append(e)
        if block is not None:
            self.errors.append(IdlError(block.where, f"'{block.name}' has no 'end'"))
        self._open_files.pop()

    def _top_level(self, line, path):
        keyword = line.next("ident", "a keyword")
        lib = self.lib
        if keyword == "library":
            lib.name = line.name("the library name")
            lib.version = line.next(what="a version")
            while not line.at_end():
                if line.peek()[0] == "string":
                    lib.helpstring = line.next()[1:-1]
                    continue
                key = line.next("ident", "an attribute")
                line.expect("=")
                value = line.next(what=f"a value for {key}")
                if key == "lcid":
                    lib.lcid = parse_int32(value, line.where, "lcid")
                elif key == "namespace":
                    lib.namespace = value
                else:
                    raise IdlError(line.where, f"unknown keyword '{key}'")
        elif keyword == "dbus":
            if lib.dbus_where is not None:
                raise IdlError(line.where, f"the library's place on the bus is already declared "
                               f"at {lib.dbus_where}")
            lib.bus_name = line.next("ident", "a bus name")
            values, _ = line.attributes({"root", "prefix"})
            lib.root_path = values.get("root", "/" + lib.bus_name.replace(".", "/"))
            lib.dbus_prefix = values.get("prefix", lib.bus_name)
            lib.dbus_where = line.where
        elif keyword == "import":
            name = line.name("a library name")
            self._done(line)
            self._import(name, path, line.where)
        elif keyword == "include":
            target = line.next(what="a file name")
            if target.startswith('"'):
                target = target[1:-1]
            self._done(line)
            self._parse_file(os.path.join(os.path.dirname(path), target), line.where)
        elif keyword == "status":
            name = line.name("a status name")
            value = parse_int32(line.next("number", "a status value"), line.where, "status value")
            text = line.next()[1:-1] if line.peek()[0] == "string" else ""
            self._done(line)
            lib.statuses.append(StatusCode(name, value, text, line.where))
        elif keyword == "enum":
            e = Enum(line.name("an enumeration name"), line.where)
            self._done(line)
            lib.enums.append(e)
            return e
        elif keyword == "interface":
            i = Interface(line.name("an interface name"), line.where)
            values, flags = line.attributes({"external", "header"}, {"transport"})
            i.external = values.get("external", "")
            i.header = values.get("header", "")
            i.transport = "transport" in flags
            if i.header and not i.external:
                raise IdlError(line.where, "header= needs external=")
            if i.transport and i.external:
                raise IdlError(line.where, "an interface is either transport or external=")
            lib.interfaces.append(i)
            return i
        elif keyword == "events":
            e = Events(line.name("an events name"), line.where)
            self._done(line)
            lib.events.append(e)
            return e
        elif keyword == "collection":
            self._collection(line)
        elif keyword == "class":
            name = line.name("a class name")
            line.expect(":")
            interface = line.name("an interface name")
            values, flags = line.attributes({"progid", "source"}, {"singleton"})
            lib.classes.append(ClassDef(name, interface, values.get("progid", ""),
                                        "singleton" in flags, values.get("source", ""),
                                        line.where))
        else:
            raise IdlError(line.where, f"unknown keyword '{keyword}'")
        return None

    def _import(self, name, importer, where):
        """Reads, checks and attaches the library NAME from NAME.idl."""
        if any(lib.name == name for lib in self.lib.imports):
            raise IdlError(where, f"library '{name}' is already imported")
        folders = [os.path.dirname(importer)] + self.import_dirs
        candidates = [os.path.abspath(os.path.join(d, name + ".idl")) for d in folders]
        found = next((c for c in candidates if os.path.isfile(c)), None)
        if found is None:
            raise IdlError(where, f"cannot find library '{name}' (no {name}.idl in "
                           + ", ".join(self.display(d) or "." for d in folders) + ")")
        chain = self.importing + (os.path.abspath(self.lib_top),)
        if found in chain:
            raise IdlError(where, f"importing '{name}' closes a cycle of imports "
                           f"({self.display(found)} leads back here)")
        # Imported here to keep the parser free of the checks at module level.
        import checks
        sub = Parser(self.root, self.import_dirs, chain)
        imported = sub.parse_top(found)
        errors = sub.errors or checks.check(imported)
        if not errors and imported.name != name:
            errors = [IdlError(where, f"{self.display(found)} holds library '{imported.name}', "
                               f"not '{name}'")]
        if errors:
            self.errors.extend(errors)
            return
        self.lib.imports.append(imported)

    @staticmethod
    def _done(line):
        if not line.at_end():
            raise IdlError(line.where, f"unexpected '{line.peek()[1]}'")

    def _enum_value(self, e, line):
        name = line.name("an enumerator name")
        value = parse_int32(line.next("number", "a value"), line.where, "value")
        self._done(line)
        e.values.append(Enumerator(name, value, line.where))

    def _member(self, interface, line):
        slot_text = line.next("number", "a slot number")
        slot = parse_int32(slot_text, line.where, "slot")
        kind = line.next("ident", "get, put or method")
        if kind not in ("get", "put", "method"):
            raise IdlError(line.where, f"unknown keyword '{kind}'")
        name = line.name("a member name")
        args = line.arg_list(allow_out=(kind == "method")) if line.peek()[1] == "(" else []
        result = line.type_ref() if line.accept(":") else None
        value_range = None
        if _RANGE.match(line.peek()[1] or ""):
            if kind != "put":
                raise IdlError(line.where, "only a put's new value takes a range after its type")
            value_range = line.value_range()
        values, _ = line.attributes({"id", "name", "nullout", "nulltext", "enum"})
        if "enum" in values:
            if result is None:
                raise IdlError(line.where, f"{name} has no ': type' for enum=")
            result.holds = values["enum"]
        if "name" in values:
            if not _IDENT.match(values["name"]):
                raise IdlError(line.where, f"'{values['name']}' is not a valid name")
            name = values["name"]
        m = Member(slot, kind, name, args, result, line.where)
        m.value_range = value_range
        if "id" in values:
            m.dispid = parse_int32(values["id"], line.where, "id")
            m.explicit_id = True
        if "nullout" in values:
            m.null_status = values["nullout"]
        if "nulltext" in values:
            text = values["nulltext"]
            if not (len(text) >= 2 and text[0] == text[-1] == '"'):
                raise IdlError(line.where, "nulltext takes a quoted text")
            m.null_text = text[1:-1]
        if ("nullout" in values or "nulltext" in values) and not any(a.out for a in m.all_args()):
            raise IdlError(line.where, f"{m.name} has no out-argument for nullout= or nulltext=")
        interface.members.append(m)

    def _event(self, events, line):
        name = line.name("an event name")
        args = line.arg_list(allow_out=False) if line.peek()[1] == "(" else []
        if line.accept(":"):
            raise IdlError(line.where, "events return nothing")
        self._done(line)
        events.events.append(Event(name, args, line.where))

    def _collection(self, line):
        name = line.name("a collection interface name")
        if line.next("ident", "'of'") != "of":
            raise IdlError(line.where, "expected 'of'")
        element = line.name("an element interface name")
        self._done(line)
        w = line.where
        t = lambda n: TypeRef(n, w)  # noqa: E731
        i = Interface(name, w, collection_of=element)
        i.members = [
            Member(7, "method", "Item", [Arg(t("int"), "Index", False)], t(element), w, 0, True),
            Member(8, "method", "Add", [Arg(t(element), "item", False)], None, w, 1, True),
            Member(9, "get", "Count", [], t("long"), w, 2, True),
            Member(10, "method", "Remove", [Arg(t("int"), "Index", False)], None, w, 3, True),
            Member(11, "get", "_NewEnum", [], t("IUnknown"), w, -4, True),
        ]
        self.lib.interfaces.append(i)
