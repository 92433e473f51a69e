#include <array>

#include "automation/client/transport.h"

namespace automation::client {

namespace {

// Mirror the factory object and the subscription interface the server exports; the
// invokers are never used on the client side.
constexpr std::array<ArgInfo, 2> kCreateArgs{{
    {"progid", TypeCode::String, "BSTR", false},
    {"object", TypeCode::Object, "IDispatch", true},
}};
constexpr std::array<ArgInfo, 1> kObjectArg{{
    {"object", TypeCode::Object, "IDispatch", false},
}};

constexpr std::array<DispatchMember, 4> kMembers{{
    {"CreateInstance", "CreateInstance", 1, 7, MemberKind::Method, kCreateArgs, nullptr},
    {"GetActiveObject", "GetActiveObject", 2, 8, MemberKind::Method, kCreateArgs, nullptr},
    {"AddRef", "AddRef", 3, 9, MemberKind::Method, kObjectArg, nullptr},
    {"Release", "Release", 4, 10, MemberKind::Method, kObjectArg, nullptr},
}};

constexpr DispatchTable kTable{"ClassFactory", kMembers};

// Every event source offers the same subscription members, whatever its library.
constexpr std::array<ArgInfo, 1> kAdviseArgs{{{"cookie", TypeCode::ULong, "ulong", true}}};
constexpr std::array<ArgInfo, 1> kUnadviseArgs{{{"cookie", TypeCode::ULong, "ulong", false}}};
constexpr std::array<DispatchMember, 2> kPointMembers{{
    {"Advise", "Advise", 1, 7, MemberKind::Method, kAdviseArgs, nullptr},
    {"Unadvise", "Unadvise", 2, 8, MemberKind::Method, kUnadviseArgs, nullptr},
}};
constexpr DispatchTable kPointTable{"IConnectionPoint", kPointMembers};

}  // namespace

const DispatchTable& ClassFactoryTable() { return kTable; }

const DispatchTable& ConnectionPointTable() { return kPointTable; }

}  // namespace automation::client
