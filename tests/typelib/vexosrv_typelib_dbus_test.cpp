// The D-Bus descriptions the library's descriptor embeds (what the server serves and
// registers) against the dispatch tables: every interface a server answers is
// described, with its members in slot order and the wire signature the table implies.
// Clients bind by slot, so an order change is a contract break.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/VexoSrv_library.h"

namespace {

using automation::DispatchMember;
using automation::DispatchTable;
using automation::MemberKind;
using automation::TypeCode;

// Every interface a server of the library answers, the runtime's included, and the
// events interface.
const std::vector<std::string> kInterfaceNames = {
    "ClassFactory", "IApplication", "IBassMgr", "IBrvRegistry", "IChannel", "IChannels", "ICodec",
    "ICodecs", "IConnectionPoint", "IDeviceConfig", "IEQ", "IEQBand", "IEQBands",
    "IEnumVariant", "IEventLog", "IGPIO", "IGPIOs", "IJSOsc", "IJack", "IJackSenseMgr",
    "IJacks", "IMSMixer", "IMixerControl", "IMixerDestLine", "IMixerDestLines",
    "IMixerLineControls", "IMixerSourceLine", "IMixerSourceLines", "IMonitor", "IOsc",
    "IPin", "IPins", "IPolicies", "IPolicy", "IPolicyMgr", "IPresetMgr", "ISPDIF",
    "IVexoSrvCP", "IWaveIn", "IWaveOut", "_IVexoSrvCPEvents",
};

struct XmlArg {
  std::string type;
  // A signal argument has no direction attribute.
  std::string direction;  // "in", "out", or "" for a signal argument
};
struct XmlMember {
  std::string element;  // "method" or "signal"
  std::string name;
  std::vector<XmlArg> args;
};
struct XmlInterface {
  // Stays false when the document has no interface element, for example the empty text returned
  // for an unknown name.
  bool found = false;
  std::string name;
  std::vector<XmlMember> members;
};

std::string Attribute(const std::string& tag, const std::string& attr) {
  std::smatch m;
  // Takes the first attr="..." value in the tag and returns an empty string when the attribute is
  // absent.
  const std::regex re(attr + "=\"([^\"]*)\"");
  return std::regex_search(tag, m, re) ? m[1].str() : std::string();
}

// Reads the one <interface> of an introspection document, its members in document order.
XmlInterface ReadIntrospection(std::string_view document) {
  XmlInterface result;
  const std::string xml(document);
  // The word boundary stops longer element names that start the same way from matching, and
  // closing tags never match because a slash follows the bracket.
  const std::regex tagRe(R"(<(interface|method|signal|arg)\b[^>]*>)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tagRe); it != std::sregex_iterator();
       ++it) {
    const std::string tag = (*it)[0].str();
    const std::string element = (*it)[1].str();
    if (element == "interface") {
      result.found = true;
      result.name = Attribute(tag, "name");
    } else if (element == "method" || element == "signal") {
      result.members.push_back({element, Attribute(tag, "name"), {}});
    } else if (!result.members.empty()) {
      result.members.back().args.push_back({Attribute(tag, "type"), Attribute(tag, "direction")});
    }
  }
  return result;
}

std::string WireType(TypeCode t) {
  // Maps a table type to its D-Bus signature code. An enum travels as an int32 ("i"), and float is
  // widened to double ("d") since D-Bus has no single-precision type. Void and any other value
  // give "?", which will not match any real signature.
  switch (t) {
    case TypeCode::Short: return "n";
    case TypeCode::Long:
    case TypeCode::Enum: return "i";
    case TypeCode::ULong: return "u";
    case TypeCode::Float:
    case TypeCode::Double: return "d";
    case TypeCode::String: return "s";
    case TypeCode::Object: return "o";
    case TypeCode::Void: break;
  }
  return "?";
}

// Events interfaces are recognised only by a leading underscore, as in _IVexoSrvCPEvents.
bool IsEvents(std::string_view name) { return name.starts_with("_"); }

TEST(VexoSrvTypelibDbus, LibraryDescribesExactlyTheExpectedInterfaces) {
  std::set<std::string> described;
  for (const automation::InterfaceXml& document : vexosrv::kTypeLibrary.introspection) {
    // insert's second is false for a name already in the set, so a document repeated in the list
    // is reported.
    EXPECT_TRUE(described.insert(std::string(document.interfaceName)).second)
        << "interface described twice: " << document.interfaceName;
  }
  const std::set<std::string> expected(kInterfaceNames.begin(), kInterfaceNames.end());
  EXPECT_EQ(described, expected);
  std::set<std::string> ownTables;
  for (const DispatchTable& t : vexosrv::AllDispatchTables()) {
    EXPECT_TRUE(ownTables.insert(std::string(t.interfaceName)).second)
        << "interface listed twice: " << t.interfaceName;
    // Every table the library lists must be one of the expected interfaces, but a described
    // interface may come only from the runtime's import.
    EXPECT_TRUE(expected.contains(std::string(t.interfaceName))) << t.interfaceName;
  }
}

TEST(VexoSrvTypelibDbus, SlotsRunFromSevenWithoutGaps) {
  for (const std::string& name : kInterfaceNames) {
    const DispatchTable* t = vexosrv::FindDispatchTable(name);
    ASSERT_NE(t, nullptr) << name;
    // Slot 7 follows the three IUnknown and four IDispatch entries of the vtable, and each later
    // member must take the next slot.
    int expectedSlot = 7;
    for (const DispatchMember& m : t->members) {
      EXPECT_EQ(m.slot, expectedSlot) << t->interfaceName << "." << m.wireName;
      expectedSlot = m.slot + 1;
    }
  }
}

TEST(VexoSrvTypelibDbus, IntrospectionListsEveryMemberInSlotOrderWithItsSignature) {
  for (const std::string& name : kInterfaceNames) {
    SCOPED_TRACE(name);
    const std::string wireName = std::string(vexosrv::kDbusPrefix) + "." + name;
    const XmlInterface xml = ReadIntrospection(vexosrv::kTypeLibrary.IntrospectionOf(name));
    ASSERT_TRUE(xml.found) << "no description of " << wireName;
    EXPECT_EQ(xml.name, wireName);

    const DispatchTable* table = vexosrv::FindDispatchTable(name);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xml.members.size(), table->members.size());
    for (size_t i = 0; i < xml.members.size(); ++i) {
      const DispatchMember& m = table->members[i];
      const XmlMember& x = xml.members[i];
      SCOPED_TRACE(m.wireName);
      EXPECT_EQ(x.name, m.wireName) << "slot " << m.slot;
      // Interface names starting with an underscore must be described with signals, and all others
      // with methods.
      EXPECT_EQ(x.element, IsEvents(name) ? "signal" : "method");

      // Methods: in-arguments in declared order, then status, description and the
      // out values in declared order. Signals carry their arguments only.
      std::vector<std::string> wantIn, wantOut, gotIn, gotOut;
      // A method's out list starts with the status ("i") and description ("s"), then the declared
      // out values. For example, a member with a Short in and a Double out expects in {"n"} and
      // out {"i","s","d"}.
      if (!IsEvents(name)) wantOut = {"i", "s"};
      for (const automation::ArgInfo& a : m.args) {
        (a.out ? wantOut : wantIn).push_back(WireType(a.type));
      }
      for (const XmlArg& a : x.args) {
        (a.direction == "out" ? gotOut : gotIn).push_back(a.type);
      }
      EXPECT_EQ(gotIn, wantIn);
      EXPECT_EQ(gotOut, wantOut);
    }
  }
}

// Members at fixed slots that clients bind to, including each interface's last member,
// so a member inserted, dropped or moved anywhere before it shows up here.
struct SlotAnchor {
  const char* interfaceName;
  int slot;
  const char* wireName;
  bool last;
};
// An anchor marked last must also be the final entry of its table, so a member appended after it
// fails the check as well.
const SlotAnchor kAnchors[] = {
    {"IApplication", 7, "get_Version", false},
    {"IApplication", 20, "Init", false},
    {"IApplication", 36, "Trace", false},
    {"IApplication", 40, "LogEvent", false},
    {"IApplication", 54, "get_bConfigurationMode", false},
    {"IApplication", 65, "get_DockType", false},
    {"IApplication", 71, "put_AlternateDeviceEnable", true},
    {"IBrvRegistry", 10, "OpenKey", false},
    {"IBrvRegistry", 11, "GetString", false},
    {"IBrvRegistry", 12, "CloseKey", true},  // appended after the original members
    {"IEventLog", 11, "LogEvent", false},
    {"IEventLog", 15, "LogEventReturnTimestamp", true},
    {"IVexoSrvCP", 11, "SendSignalAlert", true},
    {"ClassFactory", 7, "CreateInstance", false},
    {"ClassFactory", 10, "Release", true},
    {"IConnectionPoint", 8, "Unadvise", true},
    {"ICodec", 51, "Init", false},
    {"ICodec", 55, "get_Register", false},
    {"ICodec", 66, "put_Disconnected", true},
    {"IPin", 25, "Init", false},
    {"IPin", 42, "MuteSetWithAndOr", false},
    {"IPin", 47, "get_JackSharePriority", true},
    {"IGPIO", 26, "get_PinStateEx", false},
    {"IGPIO", 34, "SetAnalogPinIndex", true},
    {"IChannel", 14, "get_HwPinNumber", true},
    {"IJack", 54, "get_ImpedanceGtrThan16k", false},
    {"IJack", 71, "put_ExtendedXtalk", false},
    {"IJack", 74, "get_Pin", false},
    {"IJack", 105, "get_SpkrSetupConfig", false},
    {"IJack", 108, "put_AlternateDevice", true},
    {"IJackSenseMgr", 9, "get_NumJacksBeingSensed", true},
    {"IJSOsc", 19, "put_JSOscSource", true},
    {"IDeviceConfig", 9, "QueryHwSpeakerConfig", true},
    {"IPolicyMgr", 10, "Trigger", true},
    {"IPolicy", 12, "put_AffectsJackBitmap", true},
    {"IEQ", 23, "get_PresetMgr", true},
    {"IEQBand", 18, "get_PresetMgr", true},
    {"IPresetMgr", 11, "AddSubordinatePresetMgr", true},
    {"IBassMgr", 24, "get_PresetMgr", true},
    {"ISPDIF", 11, "put_bEnable", true},
    {"IWaveOut", 23, "put_DeviceID", true},
    {"IOsc", 17, "EnableSkpiOsc", true},
    {"IMSMixer", 10, "get_MixerDestLines", true},
    {"IMixerDestLine", 8, "get_MixerSourceLines", true},
    {"IMixerSourceLine", 7, "Init", true},
    {"IMonitor", 9, "Init", true},
    {"IEnumVariant", 10, "Clone", true},
    {"_IVexoSrvCPEvents", 11, "SignalAlert", true},
};

TEST(VexoSrvTypelibDbus, ClientBoundSlotsHoldTheirMembers) {
  for (const SlotAnchor& a : kAnchors) {
    SCOPED_TRACE(std::string(a.interfaceName) + " slot " + std::to_string(a.slot));
    const DispatchTable* table = vexosrv::FindDispatchTable(a.interfaceName);
    ASSERT_NE(table, nullptr);
    const auto it = std::find_if(table->members.begin(), table->members.end(),
                                 [&](const DispatchMember& m) { return m.slot == a.slot; });
    ASSERT_NE(it, table->members.end());
    EXPECT_EQ(it->wireName, a.wireName);
    if (a.last) {
      // Compares addresses, so the match must be the table's own back() entry, not just a member
      // with the same name.
      EXPECT_EQ(&*it, &table->members.back());
    }
  }
}

TEST(VexoSrvTypelibDbus, MemberlessInterfacesHaveNoMembers) {
  // These two interfaces still have tables, and those tables must be empty.
  for (const char* name : {"IWaveIn", "IMixerControl"}) {
    const DispatchTable* table = vexosrv::FindDispatchTable(name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_TRUE(table->members.empty()) << name;
  }
}

TEST(VexoSrvTypelibDbus, GetAndPutOfAPropertyShareOneDispatchIdAndNamesDoNot) {
  for (const DispatchTable& t : vexosrv::AllDispatchTables()) {
    std::map<std::string_view, int32_t> idOfName;
    std::map<int32_t, std::string_view> nameOfId;
    for (const DispatchMember& m : t.members) {
      SCOPED_TRACE(std::string(t.interfaceName) + "." + std::string(m.wireName));
      // m.name is shared by a property's get_ and put_ members, unlike wireName. A name seen again
      // must reuse its dispatch id and may not be a method.
      const auto [byName, newName] = idOfName.emplace(m.name, m.dispid);
      if (!newName) {
        EXPECT_EQ(byName->second, m.dispid);
        EXPECT_NE(m.kind, MemberKind::Method);
      }
      const auto [byId, newId] = nameOfId.emplace(m.dispid, m.name);
      // emplace keeps the first name for a dispatch id, so two different names sharing an id fail
      // here.
      EXPECT_EQ(byId->second, m.name);
    }
  }
}

struct CollectionMember {
  const char* wireName;
  int slot;
  int32_t dispid;
};

TEST(VexoSrvTypelibDbus, CollectionsShareOneShape) {
  // The same five members in slot order as the sample library's IWidgets, including dispatch id -4
  // for _NewEnum.
  const CollectionMember shape[] = {
      {"Item", 7, 0}, {"Add", 8, 1}, {"get_Count", 9, 2}, {"Remove", 10, 3},
      {"get__NewEnum", 11, -4},
  };
  const std::pair<const char*, const char*> collections[] = {
      {"ICodecs", "ICodec"},
      {"IJacks", "IJack"},
      {"IPins", "IPin"},
      {"IGPIOs", "IGPIO"},
      {"IChannels", "IChannel"},
      {"IEQBands", "IEQBand"},
      {"IPolicies", "IPolicy"},
      {"IMixerDestLines", "IMixerDestLine"},
      {"IMixerSourceLines", "IMixerSourceLine"},
      {"IMixerLineControls", "IMixerControl"},
  };
  for (const auto& [name, element] : collections) {
    SCOPED_TRACE(name);
    const DispatchTable* table = vexosrv::FindDispatchTable(name);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->members.size(), std::size(shape));
    for (size_t i = 0; i < std::size(shape); ++i) {
      EXPECT_EQ(table->members[i].wireName, shape[i].wireName);
      EXPECT_EQ(table->members[i].slot, shape[i].slot);
      EXPECT_EQ(table->members[i].dispid, shape[i].dispid);
    }
    // Item hands out the element interface; Add takes it.
    ASSERT_EQ(table->members[0].args.size(), 2u);
    // Item's second argument carries the element's interface type name, and Add's only argument
    // carries the same type.
    EXPECT_EQ(table->members[0].args[1].typeName, element);
    ASSERT_EQ(table->members[1].args.size(), 1u);
    EXPECT_EQ(table->members[1].args[0].typeName, element);
  }
}

}  // namespace
