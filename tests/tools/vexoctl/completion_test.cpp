/*
 * Checks that Complete offers candidates drawn from the type library: commands, options, object
 * paths, member names, enumerator names and interface names. It is given the words after the
 * program name, and the last word is the one being completed. Each case lists candidates that must
 * appear and candidates that must not, so extra candidates do not fail a case.
 */
#include "tools/vexoctl/completion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "VexoSrv/VexoSrv_library.h"

namespace vexoctl {
namespace {

// has and hasNot are checked only by membership; the order of the candidates is not tested.
struct CompletionCase {
  std::vector<std::string> words;  // after "vexoctl", the last being completed
  std::vector<std::string> has;
  std::vector<std::string> hasNot;
};

// Some cases depend on context. After put, a read-only member is not offered. Enumerator names are
// offered only where the member holds that enumeration. The word after --timeout gets no object
// names.
TEST(CompletionTest, CandidatesComeFromTheTypeLibrary) {
  const std::vector<CompletionCase> cases = {
      {{""}, {"get", "put", "watch", "enum"}, {"__complete"}},
      {{"--js"}, {"--json"}, {"--value"}},
      {{"se"}, {"sense"}, {"get"}},
      {{"sense", "--un"}, {"--until-idle"}, {"--init"}},
      {{"get", "Cod"}, {"Codecs", "Codecs/"}, {"Jacks"}},
      {{"get", "Codecs/0/P"}, {"Codecs/0/Pins", "Codecs/0/Pins/"}, {"Codecs/0/GPIOs"}},
      {{"get", "Jacks/"}, {"Jacks/0"}, {}},
      {{"get", "Application", "Poll"}, {"PollingPeriod", "PollingPeriodDuringSense"}, {"Init"}},
      {{"put", "Application", "Driver"}, {}, {"DriverPresent"}},
      {{"call", "Application", "In"}, {"Init"}, {}},
      {{"put", "Application", "SpeakerConfig", "kSpkrCfgQ"}, {"kSpkrCfgQuad"}, {}},
      {{"--json", "put", "Application", "SpeakerConfig", "kSpkrCfgQ"}, {"kSpkrCfgQuad"}, {}},
      {{"put", "Application", "PollingPeriod", "k"}, {}, {"kSpkrCfgQuad"}},
      {{"enum", "JackS"}, {"JackSense", "JackSenseBitmaps"}, {"DockType"}},
      {{"members", "IJ"}, {"IJack", "IJacks"}, {}},
      {{"create", "VexoSrv.App"}, {"VexoSrv.Application"}, {}},
      {{"get", "--timeout", ""}, {}, {"Application"}},
  };
  for (const CompletionCase& c : cases) {
    std::string line;
    // Brackets make empty words visible, such as the word being completed in the first case.
    for (const std::string& w : c.words) line += "[" + w + "]";
    SCOPED_TRACE(line);
    const std::vector<std::string> found = Complete(vexosrv::kTypeLibrary, c.words);
    for (const std::string& want : c.has) {
      EXPECT_NE(std::find(found.begin(), found.end(), want), found.end()) << want;
    }
    for (const std::string& unwanted : c.hasNot) {
      EXPECT_EQ(std::find(found.begin(), found.end(), unwanted), found.end()) << unwanted;
    }
  }
}

}  // namespace
}  // namespace vexoctl
