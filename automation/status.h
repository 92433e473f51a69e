#pragma once

#include <cstdint>
#include <string_view>

namespace automation {

// Every member of every interface returns one of these: 0 success, 1 "success, but
// not everything", positive 1627 for a failed driver block, negative for failures.
using Status = int32_t;

constexpr Status S_OK = 0;
constexpr Status S_FALSE = 1;
constexpr Status E_POINTER = static_cast<Status>(0x80004003u);
constexpr Status E_INVALIDARG = static_cast<Status>(0x80070057u);
constexpr Status E_UNEXPECTED = static_cast<Status>(0x8000FFFFu);
constexpr Status E_NOTIMPL = static_cast<Status>(0x80004001u);
constexpr Status E_FAIL = static_cast<Status>(0x80004005u);
constexpr Status E_OUTOFMEMORY = static_cast<Status>(0x8007000Eu);
constexpr Status E_NOINTERFACE = static_cast<Status>(0x80004002u);
constexpr Status DISP_E_EXCEPTION = static_cast<Status>(0x80020009u);
constexpr Status DISP_E_MEMBERNOTFOUND = static_cast<Status>(0x80020003u);
constexpr Status DISP_E_BADPARAMCOUNT = static_cast<Status>(0x8002000Eu);
constexpr Status DISP_E_TYPEMISMATCH = static_cast<Status>(0x80020005u);
constexpr Status CONNECT_E_NOCONNECTION = static_cast<Status>(0x80040200u);
constexpr Status CONNECT_E_ADVISELIMIT = static_cast<Status>(0x80040201u);
constexpr Status CONNECT_E_CANNOTCONNECT = static_cast<Status>(0x80040202u);
constexpr Status OLE_E_NOCONNECTION = static_cast<Status>(0x80040004u);
constexpr Status STG_E_UNKNOWN = static_cast<Status>(0x800300FDu);
constexpr Status CLASS_E_NOAGGREGATION = static_cast<Status>(0x80040110u);
constexpr Status CLASS_E_CLASSNOTAVAILABLE = static_cast<Status>(0x80040111u);
constexpr Status REGDB_E_CLASSNOTREG = static_cast<Status>(0x80040154u);
constexpr Status MK_E_UNAVAILABLE = static_cast<Status>(0x800401E3u);
constexpr Status kDriverBlockFailed = 1627;

constexpr bool Succeeded(Status s) { return s >= 0; }
constexpr bool Failed(Status s) { return s < 0; }

// "E_INVALIDARG" for a known status, else "0x80001234". The text of an unknown
// status lives in a per-thread buffer and stays valid until the next call.
std::string_view StatusName(Status s);

}  // namespace automation
