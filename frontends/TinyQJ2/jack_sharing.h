#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The dialog's rules as plain functions: which set-up is chosen at start, how an
// option is captioned, how the jacks' devices are counted, how the alternate-device
// selection is written, and which language the user reads.
namespace tinyqj {

inline constexpr int kMaxSetupOptions = 4;
inline constexpr int kDeviceKinds = 10;  // JackSense 0..9

// The set-up id a speaker configuration starts the dialog on (0: none).
int32_t InitialSetupId(int32_t speakerConfig);

// What a set-up option says for a set-up id.
enum class SetupCaption { kHeadphone, kDesktopSpeaker, kQuadraphonic, kSurround, kUnknown, kSameAsPrevious };
SetupCaption CaptionFor(int32_t setupId);

// How many jacks hold each device 0..9 (other values are not counted).
std::array<int, kDeviceKinds> CountDevices(const std::vector<int32_t>& devices);

// The alternate-device selection with the microphone and headphone bits set for
// the front jacks and cleared for the rear ones.
int32_t SelectAlternates(int32_t selected, bool frontMic, bool frontHeadphone);

// The user's language: its identifier (1031, 1036, ...; 1033 for English) and
// the offset of its texts (0 English, 100 German, 200 French).
struct UserLanguage {
  int id = 1033;
  int offset = 0;
  QString code() const;  // "en", "de" or "fr"
  // The compiled translation beside the program: TinyQJ2_<code>.qm.
  QString translationFile() const { return "TinyQJ2_" + code() + ".qm"; }
};
// From a POSIX locale name such as "de_AT.UTF-8" or "fr_CA@euro".
UserLanguage LanguageOfLocale(const QString& locale);
// From the environment: LC_ALL, else LC_MESSAGES, else LANG (the first one set).
UserLanguage LanguageFromEnvironment();

}  // namespace tinyqj
