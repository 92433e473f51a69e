// The class table as clients use it: a class is found by its program identifier in
// either form and in any letter case, and only the process's one shared object is a
// singleton.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "VexoSrv/VexoSrv_dispatch.h"

namespace {

// Each character goes through unsigned char before the ctype function, because a negative char
// value is undefined input for toupper and tolower.
std::string Cased(std::string_view text, int (*change)(int)) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return out;
}

TEST(VexoSrvTypelibClasses, EveryClassIsFoundByEitherProgramIdInAnyLetterCase) {
  ASSERT_FALSE(vexosrv::AllClasses().empty());
  for (const automation::ClassInfo& c : vexosrv::AllClasses()) {
    SCOPED_TRACE(c.name);
    // Every class's versioned program id is its plain program id with ".1" appended.
    EXPECT_EQ(c.versionedProgid, std::string(c.progid) + ".1");
    EXPECT_NE(vexosrv::FindDispatchTable(c.interfaceName), nullptr) << c.interfaceName;
    for (std::string_view id : {c.progid, c.versionedProgid}) {
      // The spelling as stored, all upper case and all lower case must each resolve to this class,
      // for both program-id forms.
      for (const std::string& spelled : {std::string(id), Cased(id, ::toupper), Cased(id, ::tolower)}) {
        const automation::ClassInfo* found = vexosrv::FindClass(spelled);
        ASSERT_NE(found, nullptr) << spelled;
        EXPECT_EQ(found->name, c.name) << spelled;
      }
    }
  }
}

TEST(VexoSrvTypelibClasses, AClassNamedInLowerCaseIsFoundInAnyCase) {
  for (const char* id : {"VexoSrv.Channel", "VexoSrv.channel", "vexosrv.CHANNEL.1"}) {
    const automation::ClassInfo* found = vexosrv::FindClass(id);
    ASSERT_NE(found, nullptr) << id;
    // The class name itself is lower case, and lookup ignores case in the program id but returns
    // the stored name unchanged.
    EXPECT_EQ(found->name, "channel") << id;
  }
}

TEST(VexoSrvTypelibClasses, ApplicationIsTheOnlySingleton) {
  for (const automation::ClassInfo& c : vexosrv::AllClasses()) {
    EXPECT_EQ(c.singleton, c.name == "Application") << c.name;
  }
}

TEST(VexoSrvTypelibClasses, OnlyTheEventSourceFiresEvents) {
  for (const automation::ClassInfo& c : vexosrv::AllClasses()) {
    // Only VexoSrvCP has an events interface, and every other class reports an empty one.
    EXPECT_EQ(c.sourceInterface, c.name == "VexoSrvCP" ? "_IVexoSrvCPEvents" : "") << c.name;
  }
}

TEST(VexoSrvTypelibClasses, UnknownProgramIdsFindNothing) {
  // Near misses: a prefix alone, a wrong version, an extra version part, a missing or extra
  // letter, an interface name, and a space in place of the dot.
  for (const char* id : {"", "VexoSrv", "VexoSrv.", "VexoSrv.JackSenseMgr", "VexoSrv.Policy",
                         "VexoSrv.Application.2", "VexoSrv.Application.1.1", "Application",
                         "VexoSrv.IApplication", "VexoSrv.Applicatio", "VexoSrv.Applications",
                         "VexoSrv Application"}) {
    EXPECT_EQ(vexosrv::FindClass(id), nullptr) << '"' << id << '"';
  }
}

}  // namespace
