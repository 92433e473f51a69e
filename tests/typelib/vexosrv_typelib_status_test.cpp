// The library's status codes: the values members return and clients compare against.

#include <gtest/gtest.h>

#include "VexoSrv/VexoSrv_status.h"
#include "automation/status.h"

namespace {

// The library's status table and the runtime's named constants must agree, or a
// description looked up by value would name the wrong status.
TEST(VexoSrvTypelibStatus, TableAgreesWithTheRuntime) {
  // For every row in the table, the runtime's name for that value must match the row's name, so
  // the two name lists cannot drift apart.
  for (const vexosrv::StatusEntry& s : vexosrv::kStatusTable) {
    EXPECT_EQ(automation::StatusName(s.value), s.name);
  }
  // These statuses must each appear in the table under the given name. Removing or renaming a row
  // fails this check.
  const struct {
    const char* name;
    automation::Status value;
  } required[] = {
      {"S_OK", automation::S_OK},
      {"S_FALSE", automation::S_FALSE},
      {"E_POINTER", automation::E_POINTER},
      {"E_INVALIDARG", automation::E_INVALIDARG},
      {"E_UNEXPECTED", automation::E_UNEXPECTED},
      {"E_NOTIMPL", automation::E_NOTIMPL},
      {"E_FAIL", automation::E_FAIL},
      {"E_OUTOFMEMORY", automation::E_OUTOFMEMORY},
      {"E_NOINTERFACE", automation::E_NOINTERFACE},
      {"DISP_E_EXCEPTION", automation::DISP_E_EXCEPTION},
      {"DISP_E_MEMBERNOTFOUND", automation::DISP_E_MEMBERNOTFOUND},
      {"DISP_E_BADPARAMCOUNT", automation::DISP_E_BADPARAMCOUNT},
      {"DISP_E_TYPEMISMATCH", automation::DISP_E_TYPEMISMATCH},
      {"CONNECT_E_NOCONNECTION", automation::CONNECT_E_NOCONNECTION},
      {"CONNECT_E_ADVISELIMIT", automation::CONNECT_E_ADVISELIMIT},
      {"CONNECT_E_CANNOTCONNECT", automation::CONNECT_E_CANNOTCONNECT},
      {"OLE_E_NOCONNECTION", automation::OLE_E_NOCONNECTION},
      {"STG_E_UNKNOWN", automation::STG_E_UNKNOWN},
      {"CLASS_E_NOAGGREGATION", automation::CLASS_E_NOAGGREGATION},
      {"CLASS_E_CLASSNOTAVAILABLE", automation::CLASS_E_CLASSNOTAVAILABLE},
      {"REGDB_E_CLASSNOTREG", automation::REGDB_E_CLASSNOTREG},
      {"MK_E_UNAVAILABLE", automation::MK_E_UNAVAILABLE},
      {"kDriverBlockFailed", automation::kDriverBlockFailed},
  };
  for (const auto& r : required) {
    // Looks the status up by value. A missing row fails the assertion and stops the test before
    // the pointer is used.
    const vexosrv::StatusEntry* entry = vexosrv::FindStatus(r.value);
    ASSERT_NE(entry, nullptr) << r.name;
    EXPECT_STREQ(entry->name, r.name);
  }
  // kDriverBlockFailed counts as a success code under automation::Succeeded, so a caller that
  // checks only Failed will not treat it as an error.
  EXPECT_TRUE(automation::Succeeded(automation::kDriverBlockFailed));
}

}  // namespace
