// The dialog's rules: the set-up it starts on, the options' captions, the
// counting, the alternate-device bits and the user's language.
#include "frontends/TinyQJ2/jack_sharing.h"

#include <gtest/gtest.h>

#include "VexoSrv/VexoSrv_proxies.h"

namespace tinyqj {
namespace {

using namespace vexosrv;

// Checks the jack-sharing dialog's pure rules against tables of expected results. InitialSetupId
// maps the server's speaker configuration to the set-up the dialog starts on, and CaptionFor names
// each set-up option. CountDevices tallies the jacks' devices, and SelectAlternates rewrites only
// the microphone and headphone alternate bits. LanguageOfLocale turns a locale string into a
// language identifier and code. LanguageFromEnvironment does the same from the first set variable
// among LC_ALL, LC_MESSAGES and LANG, and the environment test changes the process environment to
// check this.
TEST(InitialSetup, MapsTheSpeakerConfigurationToAnOfferedSetup) {
  struct Case {
    int32_t config;
    int32_t id;
  };
  // Headphones and quad keep their own id, surround and unknown start on 5.1, and none, mono and
  // narrow stereo start on wide stereo.
  for (const Case& c : {Case{kSpkrCfgHeadphones, kSpkrCfgHeadphones}, Case{kSpkrCfgQuad, kSpkrCfgQuad},
                        Case{kSpkrCfgSurround, kSpkrCfg5Point1}, Case{kSpkrCfg5Point1, kSpkrCfg5Point1},
                        Case{kSpkrCfgUnknown, kSpkrCfg5Point1}, Case{kSpkrCfgNone, kSpkrCfgStereoWide},
                        Case{kSpkrCfgMono, kSpkrCfgStereoWide}, Case{kSpkrCfgStereoNarrow, kSpkrCfgStereoWide},
                        Case{kSpkrCfgStereoWide, kSpkrCfgStereoWide},
                        // 2.1 and anything outside the known range start on no set-up.
                        Case{kSpkrCfg2Point1, 0}, Case{-2, 0}, Case{1000, 0}}) {
    EXPECT_EQ(InitialSetupId(c.config), c.id) << c.config;
  }
}

TEST(SetupCaptions, NameTheSetupOrRepeatTheOneBefore) {
  EXPECT_EQ(CaptionFor(kSpkrCfgHeadphones), SetupCaption::kHeadphone);
  EXPECT_EQ(CaptionFor(kSpkrCfgQuad), SetupCaption::kQuadraphonic);
  EXPECT_EQ(CaptionFor(kSpkrCfgSurround), SetupCaption::kSurround);
  // Surround and 5.1 share one caption.
  EXPECT_EQ(CaptionFor(kSpkrCfg5Point1), SetupCaption::kSurround);
  EXPECT_EQ(CaptionFor(kSpkrCfgUnknown), SetupCaption::kUnknown);
  for (eSpkrConfigs id : {kSpkrCfgMono, kSpkrCfgStereoNarrow, kSpkrCfgStereoWide}) {
    EXPECT_EQ(CaptionFor(id), SetupCaption::kDesktopSpeaker) << id;
  }
  // No-set-up, 2.1 and the out-of-range 42 all repeat the caption before them.
  for (int32_t id : {int32_t{kSpkrCfgNone}, int32_t{kSpkrCfg2Point1}, int32_t{42}}) EXPECT_EQ(CaptionFor(id), SetupCaption::kSameAsPrevious) << id;
}

TEST(DeviceCounts, CountOnlyRealDevices) {
  // The values -1 and 10 fall outside the device range and are skipped, but jsNone is counted.
  // That makes 5 of the 7 entries.
  const auto counts = CountDevices({jsMic, jsMic, jsHeadphone, -1, 10, jsAux, jsNone});
  EXPECT_EQ(counts[jsMic], 2);
  EXPECT_EQ(counts[jsHeadphone], 1);
  EXPECT_EQ(counts[jsAux], 1);
  EXPECT_EQ(counts[jsNone], 1);
  int total = 0;
  for (int n : counts) total += n;
  EXPECT_EQ(total, 5);
}

TEST(Alternates, SetOrClearOnlyTheMicrophoneAndHeadphoneBits) {
  struct Case {
    int32_t before;
    bool frontMic, frontHeadphone;
    int32_t after;
  };
  // Each flag sets its bit when true and clears it when false.
  for (const Case& c : {Case{0, false, false, 0}, Case{0, true, false, jsbmMic}, Case{0, false, true, jsbmHeadphone},
                        Case{0, true, true, jsbmMic | jsbmHeadphone},
                        // The other devices' bits stay as they were.
                        Case{jsbmAll, false, false, jsbmAll & ~(jsbmMic | jsbmHeadphone)},
                        Case{jsbmLineIn | jsbmMic, false, true, jsbmLineIn | jsbmHeadphone}}) {
    EXPECT_EQ(SelectAlternates(c.before, c.frontMic, c.frontHeadphone), c.after) << c.before;
  }
}

TEST(Language, GermanAndFrenchLocalesGetTheirIdentifiersEverythingElseEnglish) {
  struct Case {
    const char* locale;
    int id;
    const char* code;
  };
  // Each German region has its own identifier, and a bare "de" gets the one for Germany. Text
  // after the region, such as ".UTF-8@euro", does not change the result. Luxembourg French falls
  // back to the identifier for France, and any other locale gets English.
  for (const Case& c : {Case{"de_DE.UTF-8", 1031, "de"}, Case{"de_CH.UTF-8", 2055, "de"}, Case{"de_AT", 3079, "de"},
                        Case{"de_LU.UTF-8@euro", 4103, "de"}, Case{"de_LI", 5127, "de"}, Case{"de", 1031, "de"},
                        Case{"fr_FR.UTF-8", 1036, "fr"}, Case{"fr_BE", 2060, "fr"}, Case{"fr_CA.UTF-8", 3084, "fr"},
                        Case{"fr_CH", 4108, "fr"}, Case{"fr_LU.UTF-8", 1036, "fr"}, Case{"en_US.UTF-8", 1033, "en"},
                        Case{"C", 1033, "en"}, Case{"POSIX", 1033, "en"}, Case{"xx_YY", 1033, "en"},
                        Case{"", 1033, "en"}}) {
    const UserLanguage language = LanguageOfLocale(c.locale);
    EXPECT_EQ(language.id, c.id) << c.locale;
    EXPECT_EQ(language.code(), c.code) << c.locale;
  }
}

TEST(Language, TheFirstSetOfLcAllLcMessagesAndLangDecides) {
  struct Case {
    const char *all, *messages, *lang;
    const char* code;
  };
  // The cases show that LC_ALL wins over LC_MESSAGES, which wins over LANG, and that English is
  // used when none is set.
  for (const Case& c : {Case{nullptr, nullptr, "de_DE.UTF-8", "de"}, Case{nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
                        Case{"en_GB.UTF-8", "fr_FR.UTF-8", "de_DE", "en"}, Case{nullptr, nullptr, nullptr, "en"}}) {
    // A null value removes the variable rather than setting it to an empty one.
    auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    EXPECT_EQ(LanguageFromEnvironment().code(), c.code);
  }
  // Removing the variables keeps later tests in the process from reading a locale set by these
  // cases.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

}  // namespace
}  // namespace tinyqj
