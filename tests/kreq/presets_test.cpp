// Presets: the driver's preset record, the user's preset list from the subkeys
// of the presets key, deleting a whole preset tree, and names from outside.
#include "driver/command_set.h"
#include "kreq/preset_record.h"
#include "kreq/presets.h"
#include "tests/kreq/kreq_test_context.h"

namespace kreq::testing {
namespace {

using automation::Ref;

// The root under which each user preset is one subkey; the helpers and the checks below build
// paths by appending a backslash and the preset path.
constexpr const char* kPresets = "Software\\Brivanor\\Presets";

class PresetsTest : public KreqTest {
 protected:
  void SetUp() override {
    KreqTest::SetUp();
    presets_ = automation::MakeRef<Presets>(context_);
  }
  Ref<Presets> presets_;

  // Writes a number value named Data at the given path below kPresets; a nested path such as
  // Jazz\Deeper\Deepest also creates every key on the way, yet the preset list shows only its top
  // subkey.
  void AddUserPreset(const std::string& path) {
    ASSERT_TRUE(Look()->userTree().SetValue(std::string(kPresets) + "\\" + path, "Data", settings::Value::Number(1)));
  }
  // Walks the list from GetUserPresets by index and collects each name; a null list, as before
  // Init, yields an empty vector instead of failing here.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    Ref<IUserPresets> list;
    EXPECT_EQ(presets_->GetUserPresets(&list), automation::S_OK);
    if (!list) return names;
    int32_t count = 0;
    EXPECT_EQ(list->get_Count(&count), automation::S_OK);
    for (int32_t i = 0; i < count; ++i) {
      Ref<IUserPreset> one;
      std::string name;
      EXPECT_EQ(list->Item(i, &one), automation::S_OK);
      EXPECT_EQ(one->get_Name(&name), automation::S_OK);
      names.push_back(name);
    }
    return names;
  }
  // Scans the fake device's sent requests newest first and returns the input bytes of the last one
  // with this code, or an empty vector when none was sent, so the size assertions fail instead of
  // reading out of range.
  std::vector<uint8_t> LastRecord(uint32_t code) const {
    for (auto r = device_->sent.rbegin(); r != device_->sent.rend(); ++r) {
      if (r->code == code) return r->in;
    }
    return {};
  }
};

TEST_F(PresetsTest, TheListIsTheSubkeysAndADeleteTakesAWholeTree) {
  Ref<IUserPresets> none;
  EXPECT_EQ(presets_->GetUserPresets(&none), automation::S_OK);
  EXPECT_FALSE(none);  // before Init
  ASSERT_EQ(presets_->Init(), automation::S_OK);
  EXPECT_TRUE(Names().empty());  // no presets key yet

  AddUserPreset("Rock");
  AddUserPreset("Jazz\\Deeper\\Deepest");
  AddUserPreset("Voice");
  // The Names() checks rely on this rebuild after the writes; Jazz appears once despite its nested
  // subkeys.
  ASSERT_EQ(presets_->RebuildListOfPresets(), automation::S_OK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz", "Rock", "Voice"}));  // the tree lists subkeys by name

  EXPECT_EQ(presets_->DeletePreset("Jazz", REGISTRY_LOCATION_DEFAULT), automation::S_OK);
  // Checking a nested key, not Jazz itself, shows the delete removed the whole tree below the
  // preset.
  EXPECT_FALSE(Look()->userTree().FindKey(std::string(kPresets) + "\\Jazz\\Deeper"));
  ASSERT_EQ(presets_->RebuildListOfPresets(), automation::S_OK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Rock", "Voice"}));
  EXPECT_EQ(presets_->DeletePreset("Jazz", REGISTRY_LOCATION_DEFAULT), 2);  // gone already
}

TEST_F(PresetsTest, NamesThatCouldReachBeyondThePresetsKeyAreRefused) {
  AddUserPreset("Rock");
  ASSERT_TRUE(Look()->userTree().SetValue("Software\\Brivanor\\Settings", "Keep", settings::Value::Number(7)));
  // An empty name gets the object's own bad-key code, distinct from the E_INVALIDARG each name in
  // the list below gets.
  EXPECT_EQ(presets_->DeletePreset("", REGISTRY_LOCATION_DEFAULT), Presets::kErrorBadKey);
  const std::string hostile[] = {"..",          ".",           "..\\Settings", "Rock\\..\\..", "Rock/x",
                                 "a\nb",        "\xC0\xAF",    std::string(10000, 'a'), std::string("a\0b", 3)};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name.substr(0, 20));
    // The request count is taken per name, so all three calls must refuse it before anything
    // reaches the driver.
    const size_t sent = device_->sent.size();
    EXPECT_EQ(presets_->DeletePreset(name, REGISTRY_LOCATION_DEFAULT), automation::E_INVALIDARG);
    EXPECT_EQ(presets_->LoadPreset(name, REGISTRY_LOCATION_DEFAULT), automation::E_INVALIDARG);
    EXPECT_EQ(presets_->SaveUserPreset(name, 1, 2, REGISTRY_LOCATION_DEFAULT), automation::E_INVALIDARG);
    EXPECT_EQ(device_->sent.size(), sent);  // nothing reached the driver
  }
  // The sibling Settings value and the Rock preset both survive, so no path-like name escaped the
  // presets key.
  EXPECT_EQ(UserNumber("Settings", "Keep"), 7);
  EXPECT_TRUE(Look()->userTree().FindKey(std::string(kPresets) + "\\Rock"));
  // 255 characters fit the record; 255 of them outside the basic plane do not.
  EXPECT_EQ(presets_->SaveUserPreset(std::string(255, 'x'), 1, 2, REGISTRY_LOCATION_DEFAULT), automation::S_OK);
  // The name field runs from offset 8 to offset 520, 256 sixteen-bit units with the terminator;
  // each four-byte sequence is one character taking two units, so 128 of them fill all 256 and
  // leave no room for the terminator.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\xF0\x9F\x8E\xB5";
  EXPECT_EQ(presets_->SaveUserPreset(wide, 1, 2, REGISTRY_LOCATION_DEFAULT), automation::E_INVALIDARG);
}

TEST_F(PresetsTest, TheRecordCarriesTheNameIdentifiersAndLocation) {
  // Bühne is five characters with ü as one 16-bit unit, so the name fills offsets 8 through 16 and
  // the terminator sits at 18.
  EXPECT_EQ(presets_->SaveUserPreset("Bühne", 3, 2, REGISTRY_LOCATION_DEFAULT_DRIVER_KEY), automation::S_OK);
  std::vector<uint8_t> record = LastRecord(driver::IOCTL_SAVE_USER_PRESET);
  ASSERT_EQ(record.size(), kPresetRecordSize);
  EXPECT_EQ(driver::LoadU32(record, 0), 524u);
  EXPECT_EQ(driver::LoadU16(record, 4), 3);
  EXPECT_EQ(driver::LoadU16(record, 6), 2);
  EXPECT_EQ(driver::LoadU16(record, 8), u'B');
  EXPECT_EQ(driver::LoadU16(record, 10), u'ü');
  EXPECT_EQ(driver::LoadU16(record, 18), 0);  // terminated
  EXPECT_EQ(driver::LoadU32(record, 520), 3u);
  EXPECT_EQ(simulated_->dsp().PresetNames().size(), 1u);

  // A load carries the identifiers of this object's last save.
  EXPECT_EQ(presets_->LoadPreset("Bühne", REGISTRY_LOCATION_DEFAULT_CURRENT_USER), automation::S_OK);
  // The load passed no identifiers, yet the record carries 3 and 2 from the save above, and offset
  // 520 now holds 1 for the current-user location.
  record = LastRecord(driver::IOCTL_LOAD_PRESET);
  ASSERT_EQ(record.size(), kPresetRecordSize);
  EXPECT_EQ(driver::LoadU16(record, 4), 3);
  EXPECT_EQ(driver::LoadU16(record, 6), 2);
  EXPECT_EQ(driver::LoadU32(record, 520), 1u);
  // A preset the driver does not have is not reported.
  EXPECT_EQ(presets_->LoadPreset("Unknown", REGISTRY_LOCATION_DEFAULT), automation::S_OK);
}

}  // namespace
}  // namespace kreq::testing
