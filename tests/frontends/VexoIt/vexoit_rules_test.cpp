// The control panel's choices that need no server: the chooser's entries, the
// sense icon, what automatic configuration writes, the rows and their groups.
#include <gtest/gtest.h>

#include "frontends/VexoIt/jack_rules.h"

namespace vexoit {
namespace {

TEST(ChooserEntriesTest, OffThenTheSupportedDevicesInPanelOrder) {
  struct Case {
    int32_t supported;
    QStringList expected;
  };
  const Case cases[] = {
      {0, {"Off"}},
      {12, {"Off", "Headphone", "Stereo L/R Out"}},
      {19, {"Off", "Mic In", "Stereo L/R In"}},
      {1023,
       {"Off", "Mic In", "Stereo L/R In", "Headphone", "Stereo L/R Out", "Center/LFE Out", "Surround L/R Out",
        "SPDIF In", "SPDIF Out", "Aux In"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooserEntries(c.supported), c.expected) << c.supported;
}

TEST(DeviceTextTest, TextsAndBackAgree) {
  for (int device = 0; device <= 9; ++device) EXPECT_EQ(DeviceForText(DeviceText(device)), device);
  EXPECT_EQ(DeviceText(5), "Surround L/R Out");
  EXPECT_TRUE(DeviceText(-1).isEmpty());
  EXPECT_TRUE(DeviceText(10).isEmpty());
  EXPECT_EQ(DeviceForText("Line Out"), -1);
}

TEST(SenseIconTest, NoneUnlessAutomaticThenTheSensedDevice) {
  struct Case {
    bool automatic;
    int sensed;
    const char* key;
  };
  const Case cases[] = {
      {false, 3, "None"}, {true, -1, "Unknown"}, {true, 0, "None"},        {true, 1, "Mic"},
      {true, 2, "Spkr"},  {true, 3, "HP"},       {true, 6, "CenterLFE"}, {true, 8, "SpdifOut"},
      // Beyond the icon list (jsAux and anything stranger) shows "Unknown".
      {true, 9, "Unknown"}, {true, -7, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(SenseIconKey(c.automatic, c.sensed), c.key) << c.automatic << c.sensed;
}

TEST(PlugColorTest, ElevenColoursByValue) {
  EXPECT_EQ(PlugColorKey(0), "black");
  EXPECT_EQ(PlugColorKey(5), "green");
  EXPECT_EQ(PlugColorKey(10), "pink");
  EXPECT_TRUE(PlugColorKey(11).isEmpty());
}

TEST(AutoConfigurationTest, SpeakersBecomeTheJacksSpeakerMode) {
  EXPECT_EQ(AutoConfiguration(2, 5), 5);
  EXPECT_EQ(AutoConfiguration(2, 2), 2);
  EXPECT_EQ(AutoConfiguration(3, 5), 3);
  EXPECT_EQ(AutoConfiguration(0, 6), 0);
  EXPECT_EQ(kAutoConfigureBits, 1 | 2 | 4 | 8 | 128 | 256);
}

std::vector<PanelJack> Jacks(std::initializer_list<int> locations) {
  std::vector<PanelJack> out;
  for (int location : locations) out.push_back({false, location});
  return out;
}

TEST(ArrangePanelTest, RowsAndGroups) {
  // Rear, rear, front, front: labels on rows 0 and 2, two groups.
  PanelArrangement four = ArrangePanel(Jacks({0, 0, 1, 1}));
  ASSERT_EQ(four.rows.size(), 4u);
  EXPECT_TRUE(four.rows[0].labelShown);
  EXPECT_FALSE(four.rows[1].labelShown);
  EXPECT_TRUE(four.rows[2].labelShown);
  EXPECT_FALSE(four.rows[3].labelShown);
  ASSERT_EQ(four.groups.size(), 2u);
  EXPECT_EQ(four.groups[0].lastRow, 1);
  EXPECT_EQ(four.groups[1].firstRow, 2);
  EXPECT_EQ(four.rows[3].group, 1);

  // A location coming back after another starts a group of its own again.
  EXPECT_EQ(ArrangePanel(Jacks({0, 1, 0})).groups.size(), 3u);

  // Internal jacks get no frame, unless they are the first group.
  PanelArrangement internal = ArrangePanel(Jacks({0, 2, 2, 3}));
  ASSERT_EQ(internal.groups.size(), 3u);
  EXPECT_TRUE(internal.groups[0].visible);
  EXPECT_FALSE(internal.groups[1].visible);
  EXPECT_TRUE(internal.groups[2].visible);
  EXPECT_TRUE(ArrangePanel(Jacks({2, 0})).groups[0].visible);
}

TEST(ArrangePanelTest, NineRowsAtMostHiddenJacksSkipped) {
  PanelArrangement ten = ArrangePanel(Jacks({0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
  ASSERT_EQ(ten.rows.size(), 9u);
  EXPECT_EQ(ten.rows.back().jack, 8);

  std::vector<PanelJack> oneHidden = Jacks({0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  oneHidden[3].hidden = true;
  PanelArrangement nine = ArrangePanel(oneHidden);
  ASSERT_EQ(nine.rows.size(), 9u);
  EXPECT_EQ(nine.rows[3].jack, 4);
  EXPECT_EQ(nine.rows.back().jack, 9);

  // A hidden jack between two locations does not hide the change of location.
  std::vector<PanelJack> gap = Jacks({0, 1, 1});
  gap[1].hidden = true;
  EXPECT_TRUE(ArrangePanel(gap).rows[1].labelShown);

  EXPECT_TRUE(ArrangePanel({}).rows.empty());
  EXPECT_TRUE(ArrangePanel({}).groups.empty());
  EXPECT_TRUE(ArrangePanel({{true, 0}, {true, 1}}).rows.empty());
}

}  // namespace
}  // namespace vexoit
