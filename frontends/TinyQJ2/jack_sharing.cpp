/*
 * Holds the jack-sharing dialog's rules as free functions. They map a speaker configuration to its
 * starting set-up, map a set-up id to a caption kind, count jacks per device, set or clear the
 * alternate-device bits, and work out the user's language from POSIX locale variables. None of
 * them keeps state.
 */
#include "frontends/TinyQJ2/jack_sharing.h"

#include <QtGlobal>
#include <algorithm>

#include "VexoSrv/VexoSrv_proxies.h"

namespace tinyqj {

using namespace vexosrv;

// Headphones and quad start on themselves; surround, 5.1 and unknown start on 5.1. Any other value
// from -1 to 7 starts on wide stereo, and a value outside that range gives 0, which matches no
// set-up.
int32_t InitialSetupId(int32_t speakerConfig) {
  switch (speakerConfig) {
    case kSpkrCfgHeadphones:
    case kSpkrCfgQuad:
      return speakerConfig;
    case kSpkrCfgSurround:
    case kSpkrCfg5Point1:
    case kSpkrCfgUnknown:
      return kSpkrCfg5Point1;
    default:
      return speakerConfig >= -1 && speakerConfig <= 7 ? kSpkrCfgStereoWide : 0;
  }
}

SetupCaption CaptionFor(int32_t setupId) {
  switch (setupId) {
    case kSpkrCfgHeadphones:
      return SetupCaption::kHeadphone;
    case kSpkrCfgQuad:
      return SetupCaption::kQuadraphonic;
    case kSpkrCfgSurround:
    case kSpkrCfg5Point1:
      return SetupCaption::kSurround;
    case kSpkrCfgUnknown:
      return SetupCaption::kUnknown;
    case kSpkrCfgMono:
    case kSpkrCfgStereoNarrow:
    case kSpkrCfgStereoWide:
      return SetupCaption::kDesktopSpeaker;
    default:
      return SetupCaption::kSameAsPrevious;
  }
}

std::array<int, kDeviceKinds> CountDevices(const std::vector<int32_t>& devices) {
  std::array<int, kDeviceKinds> counts{};
  for (int32_t device : devices) {
    // Values outside 0..kDeviceKinds-1 are skipped. For example {1, 1, 3, 12} gives counts[1] = 2
    // and counts[3] = 1, and the 12 is ignored.
    if (device >= 0 && device < kDeviceKinds) ++counts[static_cast<size_t>(device)];
  }
  return counts;
}

int32_t SelectAlternates(int32_t selected, bool frontMic, bool frontHeadphone) {
  // OR sets the bit for a front jack, and the AND with a fixed mask clears it for the rear one.
  // The headphone step then works on the result of the microphone step.
  selected = frontMic ? (selected | jsbmMic) : (selected & 0x1FD);
  selected = frontHeadphone ? (selected | jsbmHeadphone) : (selected & 0x1F7);
  return selected;
}

QString UserLanguage::code() const {
  // Only the offsets 100 and 200 are recognised; any other offset reads as English.
  if (offset == 100) return "de";
  if (offset == 200) return "fr";
  return "en";
}

UserLanguage LanguageOfLocale(const QString& locale) {
  // "de_AT.UTF-8@euro" -> language "de", country "AT".
  const QString name = locale.section('.', 0, 0).section('@', 0, 0);
  const QString language = name.section('_', 0, 0).toLower();
  const QString country = name.section('_', 1, 1).toUpper();
  struct Region {
    const char* country;
    int id;
  };
  auto pick = [&](std::initializer_list<Region> regions, int offset) {
    // The initializer lists are never empty, so begin() is always valid. For example "fr_LU"
    // matches no region and keeps 1036 with offset 200.
    UserLanguage result{regions.begin()->id, offset};  // the first is the language's own country
    for (const Region& region : regions) {
      // The country codes in each list differ, so at most one region matches. For example
      // "fr_BE.UTF-8" gives id 2060 and offset 200.
      if (country == region.country) result.id = region.id;
    }
    return result;
  };
  if (language == "de") return pick({{"DE", 1031}, {"CH", 2055}, {"AT", 3079}, {"LU", 4103}, {"LI", 5127}}, 100);
  if (language == "fr") return pick({{"FR", 1036}, {"BE", 2060}, {"CA", 3084}, {"CH", 4108}}, 200);
  // Every other language gives the defaults: 1033 with offset 0.
  return {};
}

UserLanguage LanguageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    // Returns on the first variable that is set. For example LC_ALL=C gives English even when LANG
    // names German.
    if (!value.isEmpty()) return LanguageOfLocale(value);
  }
  return {};
}

}  // namespace tinyqj
