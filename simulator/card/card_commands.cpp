/*
 * Runs the "mixer" and "card" text commands, already split into words. RunCardCommand picks a
 * handler by the first word and reports whether it took the command. Mixer commands run inside the
 * callback passed to card.WithMixer and read and change controls through it. A control is named
 * either by its index as one word or by its words joined with single spaces, and numbers at the
 * end of a set or range command are its arguments.
 */
#include "simulator/card/card_commands.h"

#include <charconv>
#include <optional>

namespace kdrv22a_sim {
namespace {

// The whole text must be a base-10 integer that fits in 32 bits: "-5" passes, while "+5", " 5",
// "5x" and "" do not.
std::optional<int32_t> ParseInt(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(const std::string& text) {
  try {
    size_t used = 0;
    // The whole text must be used, so "440Hz" is rejected while "1e3" gives 1000.
    const double value = std::stod(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The control named by words[first..first+count): an index, or a name.
std::optional<size_t> FindControl(const CardMixer& mixer, const std::vector<std::string>& words, size_t first,
                                  size_t count) {
  // A single word that is a valid index is taken as an index, so a control named "3" is reached by
  // name only when there are no more than three controls. "get 2" means index 2; "get Master
  // Volume" looks up "Master Volume".
  if (count == 1) {
    if (auto index = ParseInt(words[first]); index && *index >= 0 && static_cast<size_t>(*index) < mixer.controls().size()) {
      return static_cast<size_t>(*index);
    }
  }
  std::string name;
  for (size_t i = first; i < first + count; ++i) name += (name.empty() ? "" : " ") + words[i];
  return mixer.Find(name);
}

// The control is named by the words after words[1] up to the first `trailing`
// numbers at the end; returns its index or nullopt.
std::optional<size_t> ControlBefore(const CardMixer& mixer, const std::vector<std::string>& words, size_t trailing) {
  // At least one word must remain for the control after the command words and the trailing
  // numbers. "mixer set Master 5 7" with two trailing numbers leaves "Master".
  if (words.size() < 3 + trailing) return std::nullopt;
  return FindControl(mixer, words, 2, words.size() - 2 - trailing);
}

std::string Values(const MixerControl& c) {
  std::string text;
  for (int32_t v : c.values) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

ControlResult Mixer(SimulatedCard& card, const std::vector<std::string>& words) {
  return card.WithMixer([&](CardMixer& mixer) -> ControlResult {
    const size_t n = words.size();
    const std::string sub = n >= 2 ? words[1] : "";
    // "mixer" alone gives a readable listing; "mixer list" gives one tab-separated line per
    // control: index, name, bool or int, minimum, maximum and number of values.
    if (n == 1 || (sub == "list" && n == 2)) {
      std::string text;
      for (size_t i = 0; i < mixer.controls().size(); ++i) {
        const MixerControl& c = mixer.controls()[i];
        if (n == 1) {
          text += std::to_string(i) + " '" + c.name + "' " + std::to_string(c.min) + ".." + std::to_string(c.max) +
                  ": " + Values(c) + "\n";
        } else {
          text += std::to_string(i) + "\t" + c.name + "\t" + (c.boolean ? "bool" : "int") + "\t" +
                  std::to_string(c.min) + "\t" + std::to_string(c.max) + "\t" + std::to_string(c.values.size()) +
                  "\n";
        }
      }
      return {true, text};
    }
    if (sub == "get" && n >= 3) {
      // Every word after "get" belongs to the control name.
      auto index = FindControl(mixer, words, 2, n - 2);
      if (!index) return {false, "mixer: no such control"};
      return {true, Values(mixer.controls()[*index])};
    }
    if (sub == "set" && n >= 4) {
      // The values are the trailing numbers; the control is what comes before.
      size_t numbers = 0;
      while (numbers + 3 < n && ParseInt(words[n - 1 - numbers])) ++numbers;
      auto index = ControlBefore(mixer, words, numbers);
      if (!index || numbers == 0) return {false, "mixer set: a control and its value(s)"};
      std::vector<int32_t> values;
      for (size_t i = n - numbers; i < n; ++i) values.push_back(*ParseInt(words[i]));
      // One value is copied to every channel of the control: "set Master 50" on a two-value
      // control sets 50 50.
      if (values.size() == 1) values.assign(mixer.controls()[*index].values.size(), values[0]);
      // Set returns an empty string on success and the reason for refusal otherwise.
      if (std::string why = mixer.Set(*index, values); !why.empty()) return {false, why};
      return {true, mixer.controls()[*index].name + ": " + Values(mixer.controls()[*index])};
    }
    if (sub == "range" && n >= 5) {
      // The last two words are the minimum and maximum; everything between "range" and them names
      // the control.
      auto min = ParseInt(words[n - 2]), max = ParseInt(words[n - 1]);
      auto index = ControlBefore(mixer, words, 2);
      if (!index || !min || !max) return {false, "mixer range: a control, its minimum and maximum"};
      mixer.SetRange(*index, *min, *max);
      return {true, mixer.controls()[*index].name + ": " + words[n - 2] + ".." + words[n - 1]};
    }
    return {false, "mixer: list, get CONTROL, set CONTROL VALUE..., range CONTROL MIN MAX"};
  });
}

ControlResult Card(SimulatedCard& card, const std::vector<std::string>& words) {
  const size_t n = words.size();
  // A bare "card" describes playback and then capture.
  if (n == 1) return {true, card.DescribePlayback() + card.DescribeCapture()};
  if (n >= 3 && words[1] == "capture") {
    if (words[2] == "file" && n == 4) {
      if (std::string why = card.CaptureFile(words[3]); !why.empty()) return {false, why};
      return {true, card.DescribeCapture()};
    }
    if (words[2] == "tone" && (n == 4 || n == 5)) {
      auto hz = ParseNumber(words[3]);
      // The level defaults to -20 dBFS; accepted values are a frequency above 0 up to 96000 Hz and
      // a level from -120 to 0.
      auto db = n == 5 ? ParseNumber(words[4]) : std::optional<double>(-20.0);
      if (!hz || *hz <= 0 || *hz > 96000 || !db || *db > 0 || *db < -120) {
        return {false, "card capture tone: a frequency 0..96000 Hz and a level -120..0 dBFS"};
      }
      card.CaptureTone(*hz, *db);
      return {true, card.DescribeCapture()};
    }
    if (words[2] == "silence" && n == 3) {
      card.CaptureSilence();
      return {true, card.DescribeCapture()};
    }
  }
  return {false, "card: card, card capture file PATH | tone HZ [DB] | silence"};
}

}  // namespace

bool RunCardCommand(SimulatedCard& card, const std::vector<std::string>& words, ControlResult* result) {
  // False for an empty command or any other first word, leaving result untouched so the caller can
  // try other handlers.
  if (words.empty()) return false;
  if (words[0] == "mixer") {
    *result = Mixer(card, words);
    return true;
  }
  if (words[0] == "card") {
    *result = Card(card, words);
    return true;
  }
  return false;
}

}  // namespace kdrv22a_sim
