// The tray notifier's counting and choices, without a server.
#include <gtest/gtest.h>

#include <string>

#include "VexoSrv/VexoSrv_enums.h"
#include "frontends/VexoSysTray/device_counts.h"
#include "frontends/VexoSysTray/jack_event_rules.h"

namespace systray {
namespace {

using namespace vexosrv;

// Builds a plugged-in reading whose fields are, in order, plugged, configuration, sensed, notify
// and location; with the default sensed jsNone and notify jsbmAll, a bad device shows up only when
// a case passes the sensed device itself.
JackReading Plugged(int configuration, int location = 2, int sensed = jsNone, int notify = jsbmAll) {
  return JackReading{true, configuration, sensed, notify, location};
}

// Location 1 is the front panel in these cases: front mics, line-ins and speakers count as front
// jacks, while a front headphone never does.
TEST(CountDevicesTest, CountsEachConfigurationAndTheFrontJacks) {
  struct Case {
    const char* name;
    std::vector<JackReading> jacks;
    bool fiveOne;
    DeviceCounts expected;
  };
  // In the 5.1 case only the front speaker adds to frontJacks (1), though the front mic, line-in
  // and bad mic are counted by kind; outside 5.1 a bad front mic does count as a front jack.
  const Case cases[] = {
      {"nothing plugged", {JackReading{}, JackReading{}}, false, {}},
      {"rear devices", {Plugged(jsMic), Plugged(jsHeadphone), Plugged(jsLineIn), Plugged(jsSurround)}, false,
       {.mics = 1, .headphones = 1, .lineIns = 1, .speakers = 1}},
      {"every speaker kind", {Plugged(jsSpkr), Plugged(jsSurround), Plugged(jsCenterLFE)}, false, {.speakers = 3}},
      {"front inputs count as front jacks", {Plugged(jsMic, 1), Plugged(jsLineIn, 1), Plugged(jsSpkr, 1)}, false,
       {.mics = 1, .lineIns = 1, .speakers = 1, .frontJacks = 3}},
      {"in 5.1 mode only front speakers are front jacks",
       {Plugged(jsMic, 1), Plugged(jsLineIn, 1), Plugged(jsSpkr, 1), Plugged(jsNone, 1, jsMic)}, true,
       {.mics = 1, .lineIns = 1, .speakers = 1, .badMics = 1, .frontJacks = 1}},
      {"a front headphone is no front jack", {Plugged(jsHeadphone, 1)}, false, {.headphones = 1}},
      {"bad devices need their notify bit",
       {Plugged(jsNone, 2, jsMic, jsbmMic), Plugged(jsNone, 2, jsHeadphone, jsbmMic),
        Plugged(jsNone, 2, jsSpkr, jsbmSpkr), Plugged(jsNone, 2, jsHeadphone, jsbmHeadphone)},
       false, {.badMics = 1, .badHeadphones = 1, .badSpeakers = 1}},
      {"a bad front mic is a front jack", {Plugged(jsNone, 1, jsMic)}, false, {.badMics = 1, .frontJacks = 1}},
      {"digital configurations are not shown", {Plugged(jsSpdifIn), Plugged(jsSpdifOut), Plugged(jsAux)}, false, {}},
  };
  // SCOPED_TRACE tags each failure with the case name, since the struct cases share one EXPECT.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountDevices(c.jacks, c.fiveOne), c.expected);
  }
}

// Only a count that rose from before to now can give a row, and a later row in the order
// (speakers, headphones, line-in, microphone) overrides an earlier one; a bad kind beats its good
// kind.
TEST(ChooseDialogRowTest, TheLastMatchingRowWins) {
  struct Case {
    const char* name;
    DeviceCounts before, now;
    int kind;  // 0: no row
    std::string text, picture;
  };
  // In "a rise among falls", mics and speakers drop to 0 while headphones rise from 0 to 1, so the
  // headphone row is still chosen.
  const Case cases[] = {
      {"no change", {.mics = 1}, {.mics = 1}, 0, "", ""},
      {"a device removed", {.headphones = 1}, {}, 0, "", ""},
      {"speakers", {}, {.speakers = 1}, kKindSpeakers, "Jack has been configured for Speakers.", "Spkr.jpg"},
      {"bad speakers beat speakers", {}, {.speakers = 1, .badSpeakers = 1}, kKindBadSpeakers,
       "Jack does not support Speakers.", "BadSpkr.jpg"},
      {"headphones", {}, {.headphones = 1}, kKindHeadphones, "Jack has been configured for Headphones.", "HP.jpg"},
      {"bad headphones", {}, {.badHeadphones = 1}, kKindBadHeadphones, "Jack does not support Headphones.",
       "BadHP.jpg"},
      {"headphones after speakers", {}, {.headphones = 1, .speakers = 2}, kKindHeadphones,
       "Jack has been configured for Headphones.", "HP.jpg"},
      {"line-in after headphones", {}, {.headphones = 1, .lineIns = 1}, kKindLineIn,
       "Jack has been configured for LineIn.", "LineIn.jpg"},
      {"microphone last of all", {}, {.mics = 1, .headphones = 1, .lineIns = 1, .speakers = 1}, kKindMic,
       "Jack has been configured for Microphone.", "Mic.jpg"},
      {"bad mic beats a mic", {}, {.mics = 1, .badMics = 1}, kKindBadMic, "Jack does not support Microphone.",
       "BadMic.jpg"},
      {"a rise among falls", {.mics = 1, .speakers = 1}, {.headphones = 1}, kKindHeadphones,
       "Jack has been configured for Headphones.", "HP.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = ChooseDialogRow(c.before, c.now);
    // A missing row must match kind 0 exactly; the field checks below run only when a row exists.
    ASSERT_EQ(row.has_value(), c.kind != 0);
    if (!row) continue;
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_EQ(row->text, c.text);
    EXPECT_EQ(row->picture, c.picture);
  }
}

// Checks all 7 × 7 pairs: every count starts at 1, one kind is zeroed, and only the pair where the
// dialog's kind is the zeroed kind reports a removal.
TEST(DeviceOfKindRemovedTest, OnlyTheCountOfTheDialogsKindMatters) {
  const DeviceCounts before{.mics = 1, .headphones = 1, .lineIns = 1, .speakers = 1, .badMics = 1,
                            .badHeadphones = 1, .badSpeakers = 1};
  const struct {
    DialogKind kind;
    // A pointer to an int member of DeviceCounts, so one loop can zero any chosen count.
    int DeviceCounts::*count;
  } kinds[] = {{kKindMic, &DeviceCounts::mics},           {kKindSpeakers, &DeviceCounts::speakers},
               {kKindHeadphones, &DeviceCounts::headphones}, {kKindLineIn, &DeviceCounts::lineIns},
               {kKindBadMic, &DeviceCounts::badMics},       {kKindBadSpeakers, &DeviceCounts::badSpeakers},
               {kKindBadHeadphones, &DeviceCounts::badHeadphones}};
  for (const auto& opened : kinds) {
    for (const auto& removed : kinds) {
      DeviceCounts now = before;
      // Zeroes just the field picked by this iteration, leaving the other six at 1.
      now.*removed.count = 0;
      EXPECT_EQ(DeviceOfKindRemoved(opened.kind, before, now), opened.kind == removed.kind)
          << "dialog kind " << opened.kind << ", removed kind " << removed.kind;
    }
  }
}

TEST(ChooseTrayLookTest, BadDevicesFirstThenFiveOneThenTheMix) {
  struct Case {
    DeviceCounts counts;
    bool fiveOne;
    std::string toolTip, icon;
  };
  // Line-ins alone are not part of the mix and fall back to the empty look, while two mics still
  // read as a single-device text.
  const Case cases[] = {
      {{}, false, "Jacks are all Empty.", "Logo.ico"},
      {{.mics = 2}, false, "Jack has been configured for Microphone.", "Mic.ico"},
      {{.headphones = 1}, false, "Jack has been configured for Headphones.", "HP.ico"},
      {{.mics = 1, .headphones = 1}, false, "Jacks have been configured for Mic and Headphones.", "MicHP.ico"},
      {{.speakers = 1}, false, "Jack has been configured for Speakers.", "Spkr.ico"},
      {{.mics = 1, .speakers = 1}, false, "Jacks have been configured for Mic and Speakers.", "MicSpkr.ico"},
      {{.headphones = 1, .speakers = 1}, false, "Jacks have been configured for Headphones and Speakers.",
       "HPSpkr.ico"},
      {{.mics = 1, .headphones = 1, .speakers = 1}, false,
       "Jacks have been configured for Mic, Headphones and Speakers.", "MicHPSpkr.ico"},
      {{.lineIns = 1}, false, "Jacks are all Empty.", "Logo.ico"},
      {{.speakers = 3}, true, "5.1 Speaker Mode.", "VexoSysTray51.ico"},
      {{.speakers = 3, .badSpeakers = 1}, true, "Jack does not support Speakers.", "badspkr.ico"},
      {{.badHeadphones = 1, .badSpeakers = 1}, false, "Jack does not support Headphones.", "badHP.ico"},
      {{.badMics = 1, .badHeadphones = 1}, false, "Jack does not support Microphone.", "badmic.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toolTip);
    const TrayLook look = ChooseTrayLook(c.counts, c.fiveOne);
    EXPECT_EQ(look.toolTip, c.toolTip);
    EXPECT_EQ(look.icon, c.icon);
    // Every expected tool tip must fit in 64 characters, so a new or longer text added to the
    // table is held to the same limit.
    EXPECT_LE(std::string(look.toolTip).size(), 64u);
  }
}

}  // namespace
}  // namespace systray
