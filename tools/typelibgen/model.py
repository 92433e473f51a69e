"""The parsed type library and the one type table every output shares."""

from dataclasses import dataclass, field
from typing import List, Optional, Tuple


class IdlError(Exception):
    """A hard error in the input, naming the file and line."""

    def __init__(self, where, message):
        super().__init__(f"{where}: error: {message}")
        self.where = where


@dataclass(frozen=True)
class Where:
    path: str
    line: int

    def __str__(self):
        return f"{self.path}:{self.line}"


# idl spelling -> (TypeCode, C++ value type, D-Bus signature)
BUILTIN_TYPES = {
    "short": ("Short", "int16_t", "n"),
    "long": ("Long", "int32_t", "i"),
    "int": ("Long", "int32_t", "i"),
    "ulong": ("ULong", "uint32_t", "u"),
    "float": ("Float", "float", "d"),
    "double": ("Double", "double", "d"),
    "BSTR": ("String", "std::string", "s"),
}
# The values each integer type code can carry (a declared range must fit inside).
INTEGER_LIMITS = {"Short": (-(1 << 15), (1 << 15) - 1), "Long": (-(1 << 31), (1 << 31) - 1),
                  "Enum": (-(1 << 31), (1 << 31) - 1), "ULong": (0, (1 << 32) - 1)}
# Interfaces every library knows without declaring them.
ROOT_INTERFACES = {"IDispatch", "IUnknown"}


@dataclass
class TypeRef:
    name: str  # as written, "unsigned long" normalised to "ulong"
    where: Where
    # Filled in by resolution.
    code: str = ""        # TypeCode enumerator name
    cpp: str = ""         # C++ value type ("int32_t", "JackSense", "ICodec")
    dbus: str = ""
    # The enumeration whose values a plain integer holds (`enum=Name`): clients read
    # and print its names; the value stays a plain number in C++ and on the bus.
    holds: str = ""

    @property
    def is_object(self):
        return self.code == "Object"

    @property
    def is_string(self):
        return self.code == "String"


@dataclass
class Arg:
    type: TypeRef
    name: str
    out: bool
    # The values an in-argument may take (`lo..hi` after its name); others are
    # refused with E_INVALIDARG before the implementation is called.
    range: Optional[Tuple[int, int]] = None


@dataclass
class Member:
    slot: int
    kind: str  # get / put / method
    name: str
    args: List[Arg]       # declared in-arguments and out-arguments
    result: Optional[TypeRef]  # ": T"
    where: Where
    dispid: Optional[int] = None
    explicit_id: bool = False
    # What a null out-argument gets: a status name (E_POINTER unless `nullout=` says
    # otherwise) and its description (`nulltext=`, else the status's own text).
    null_status: str = "E_POINTER"
    null_text: Optional[str] = None
    # The values a put's new value may take (`: T lo..hi`).
    value_range: Optional[Tuple[int, int]] = None

    @property
    def hook_name(self):
        """The protected member an implementation overrides; the public member of the
        same wire name checks the arguments and calls it."""
        return "do_" + self.wire_name

    @property
    def wire_name(self):
        if self.kind == "get":
            return "get_" + self.name
        if self.kind == "put":
            return "put_" + self.name
        return self.name

    def all_args(self):
        """Arguments as the C++ member and the dispatch table see them."""
        args = list(self.args)
        if self.result is not None:
            if self.kind == "put":
                args.append(Arg(self.result, "value", False, self.value_range))
            else:
                args.append(Arg(self.result, "value" if self.kind == "get" else "result", True))
        return args


@dataclass
class Interface:
    name: str
    where: Where
    members: List[Member] = field(default_factory=list)
    collection_of: Optional[str] = None
    # An interface the runtime defines by hand (`external=automation::IEnumVariant`):
    # the library gets an alias and a dispatch table for it, not a class.
    external: str = ""
    header: str = ""
    # An interface the transport answers itself, since its members need the caller
    # (the class factory, event subscription): a table and a description, no class.
    transport: bool = False
    namespace: str = ""  # C++ namespace of the library that declares it


@dataclass
class Event:
    name: str
    args: List[Arg]
    where: Where


@dataclass
class Events:
    name: str
    where: Where
    events: List[Event] = field(default_factory=list)
    namespace: str = ""  # C++ namespace of the library that declares it


@dataclass
class Enumerator:
    name: str
    value: int
    where: Where


@dataclass
class Enum:
    name: str
    where: Where
    values: List[Enumerator] = field(default_factory=list)
    namespace: str = ""  # C++ namespace of the library that declares it


@dataclass
class StatusCode:
    name: str
    value: int
    text: str
    where: Where


@dataclass
class ClassDef:
    name: str
    interface: str
    progid: str
    singleton: bool
    source: str
    where: Where


@dataclass
class Library:
    name: str = ""
    version: str = ""
    lcid: int = 0
    namespace: str = ""
    helpstring: str = ""
    # Where the library is served on the bus; all empty for a library used in process only.
    bus_name: str = ""
    root_path: str = ""
    dbus_prefix: str = ""
    dbus_where: Optional[Where] = None
    source: str = ""  # path of the top file relative to the project root
    imports: List["Library"] = field(default_factory=list)
    statuses: List[StatusCode] = field(default_factory=list)
    enums: List[Enum] = field(default_factory=list)
    interfaces: List[Interface] = field(default_factory=list)
    events: List[Events] = field(default_factory=list)
    classes: List[ClassDef] = field(default_factory=list)

    def all_statuses(self):
        """The library's statuses, then those of every library it imports."""
        return list(self.statuses) + [s for lib in self.imports for s in lib.all_statuses()]

    def find_status(self, name):
        return next((s for s in self.all_statuses() if s.name == name), None)

    def imported_interfaces(self):
        """The interfaces of every imported library, in import order."""
        return [i for lib in self.imports for i in lib.interfaces]

    def served_interfaces(self):
        """Every interface a server of this library answers: its own, then the imported ones."""
        return list(self.interfaces) + self.imported_interfaces()
