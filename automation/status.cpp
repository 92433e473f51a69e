#include "automation/status.h"

#include <array>
#include <cstdio>
#include <utility>

namespace automation {

namespace {

constexpr std::array<std::pair<Status, std::string_view>, 23> kNames{{
    {S_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_POINTER, "E_POINTER"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {E_UNEXPECTED, "E_UNEXPECTED"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_FAIL, "E_FAIL"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
    {CONNECT_E_ADVISELIMIT, "CONNECT_E_ADVISELIMIT"},
    {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
    {OLE_E_NOCONNECTION, "OLE_E_NOCONNECTION"},
    {STG_E_UNKNOWN, "STG_E_UNKNOWN"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
    {MK_E_UNAVAILABLE, "MK_E_UNAVAILABLE"},
    {kDriverBlockFailed, "kDriverBlockFailed"},
}};

}  // namespace

std::string_view StatusName(Status s) {
  for (const auto& [value, name] : kNames) {
    if (value == s) return name;
  }
  thread_local char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(s));
  return buffer;
}

}  // namespace automation
