// The system mixer on alsa-lib's control interface. Controls are read and
// written on the device itself every time (no cached values), so a change made
// by amixer or another program is what the next read sees.
//
// How ALSA's controls become mixer lines (controls are named "BASE Playback
// Volume", "BASE Capture Switch" and so on):
// - destination 0, speakers: the "Master Playback Volume" control (else the
//   first "... Playback Volume") is its volume; every other BASE with a
//   playback volume or switch is one of its source lines, in the device's order;
// - destination 1, recording (wave in), when the device has capture controls:
//   "Capture Volume" is its volume; every BASE with a capture volume or switch
//   of its own is a source line.
// A device counts as a mixer device when its control device opens and holds at
// least one mixer control: the sound cards, then the control devices ALSA's
// name hints list (the simulated card), else "default".
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/alsa/alsa_quiet.h"
#include "audio/system_mixer.h"

namespace audio {

namespace {

using Component = SystemMixer::Component;

struct MixerLine {
  Component component = Component::kOther;
  std::string volume;  // the volume control's name; empty: none
  std::vector<std::string> sources;
};

struct Control {
  unsigned int numid = 0;
  std::string name;
};

std::vector<Control> ListControls(snd_ctl_t* ctl) {
  std::vector<Control> controls;
  snd_ctl_elem_list_t* list = nullptr;
  if (snd_ctl_elem_list_malloc(&list) < 0) return controls;
  if (snd_ctl_elem_list(ctl, list) == 0) {
    const unsigned int count = snd_ctl_elem_list_get_count(list);
    if (count > 0 && snd_ctl_elem_list_alloc_space(list, count) == 0 && snd_ctl_elem_list(ctl, list) == 0) {
      for (unsigned int i = 0; i < snd_ctl_elem_list_get_used(list); ++i) {
        if (snd_ctl_elem_list_get_interface(list, i) != SND_CTL_ELEM_IFACE_MIXER) continue;
        controls.push_back({snd_ctl_elem_list_get_numid(list, i), snd_ctl_elem_list_get_name(list, i)});
      }
    }
    snd_ctl_elem_list_free_space(list);
  }
  snd_ctl_elem_list_free(list);
  return controls;
}

// "Line Playback Volume" with suffix " Playback Volume" gives "Line".
bool Base(const std::string& name, const std::string& suffix, std::string* base) {
  if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  *base = name.substr(0, name.size() - suffix.size());
  return true;
}

void AddOnce(std::vector<std::string>* list, const std::string& item) {
  if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

std::vector<MixerLine> Destinations(const std::vector<Control>& controls) {
  std::vector<MixerLine> lines;
  MixerLine speakers{Component::kSpeakers, {}, {}};
  std::vector<std::string> playbackBases;
  for (const Control& c : controls) {
    std::string base;
    if (Base(c.name, " Playback Volume", &base)) {
      if (base == "Master" || speakers.volume.empty()) speakers.volume = c.name;
      AddOnce(&playbackBases, base);
    } else if (Base(c.name, " Playback Switch", &base)) {
      AddOnce(&playbackBases, base);
    }
  }
  if (!speakers.volume.empty()) {
    std::string master;
    Base(speakers.volume, " Playback Volume", &master);
    for (const std::string& base : playbackBases) {
      if (base != master) speakers.sources.push_back(base);
    }
    lines.push_back(speakers);
  }
  MixerLine recording{Component::kWaveIn, {}, {}};
  bool anyCapture = false;
  for (const Control& c : controls) {
    std::string base;
    if (c.name == "Capture Volume") recording.volume = c.name;
    if (c.name == "Capture Volume" || c.name == "Capture Switch") {
      anyCapture = true;
    } else if (Base(c.name, " Capture Volume", &base) || Base(c.name, " Capture Switch", &base)) {
      anyCapture = true;
      AddOnce(&recording.sources, base);
    }
  }
  if (anyCapture) lines.push_back(recording);
  return lines;
}

snd_ctl_t* OpenControl(const std::string& name) {
  QuietAlsaLibrary();
  snd_ctl_t* ctl = nullptr;
  if (snd_ctl_open(&ctl, name.c_str(), 0) < 0) return nullptr;
  return ctl;
}

std::vector<std::string> CandidateNames() {
  std::vector<std::string> names;
  QuietAlsaLibrary();
  for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) names.push_back("hw:" + std::to_string(card));
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "ctl", &hints) == 0 && hints != nullptr) {
    for (void** hint = hints; *hint != nullptr; ++hint) {
      char* name = snd_device_name_get_hint(*hint, "NAME");
      // "default" and the generic "hw" are the cards already counted.
      const std::string text = name != nullptr ? name : "";
      if (!text.empty() && text != "default" && text != "hw" && !text.starts_with("hw:")) AddOnce(&names, text);
      std::free(name);
    }
    snd_device_name_free_hint(hints);
  }
  if (names.empty()) names.push_back("default");
  return names;
}

class AlsaMixer final : public SystemMixer {
 public:
  ~AlsaMixer() override {
    for (auto& [handle, device] : open_) snd_ctl_close(device.ctl);
  }

  int DeviceCount() override {
    std::vector<std::string> found;
    for (const std::string& name : CandidateNames()) {
      snd_ctl_t* ctl = OpenControl(name);
      if (ctl == nullptr) continue;
      if (!ListControls(ctl).empty()) found.push_back(name);
      snd_ctl_close(ctl);
    }
    std::lock_guard lock(mutex_);
    devices_ = found;
    return static_cast<int>(devices_.size());
  }

  int DestinationCount(int device, uint32_t* count) override {
    const std::string name = DeviceName(device);
    if (name.empty()) return -ENODEV;
    snd_ctl_t* ctl = OpenControl(name);
    if (ctl == nullptr) return -ENODEV;
    *count = static_cast<uint32_t>(Destinations(ListControls(ctl)).size());
    snd_ctl_close(ctl);
    return 0;
  }

  int Open(int device, int32_t* handle) override {
    const std::string name = DeviceName(device);
    if (name.empty()) return -ENODEV;
    snd_ctl_t* ctl = OpenControl(name);
    if (ctl == nullptr) return -ENODEV;
    std::lock_guard lock(mutex_);
    const int32_t h = next_++;
    open_[h] = {ctl, Destinations(ListControls(ctl))};
    *handle = h;
    return 0;
  }

  void Close(int32_t handle) override {
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(handle); it != open_.end()) {
      snd_ctl_close(it->second.ctl);
      open_.erase(it);
      std::erase_if(lastSet_, [&](const auto& entry) { return entry.first.first == handle; });
    }
  }

  int Destination(int32_t handle, uint32_t destination, uint32_t* connections, Component* component) override {
    std::lock_guard lock(mutex_);
    const MixerLine* line = Line(handle, destination);
    if (line == nullptr) return -EINVAL;
    *connections = static_cast<uint32_t>(line->sources.size());
    *component = line->component;
    return 0;
  }

  int Source(int32_t handle, uint32_t destination, uint32_t source, std::string* name) override {
    std::lock_guard lock(mutex_);
    const MixerLine* line = Line(handle, destination);
    if (line == nullptr || source >= line->sources.size()) return -EINVAL;
    *name = line->sources[source];
    return 0;
  }

  int FindDestination(int32_t handle, Component component, uint32_t* destination) override {
    std::lock_guard lock(mutex_);
    auto it = open_.find(handle);
    if (it == open_.end()) return -EBADF;
    for (size_t d = 0; d < it->second.lines.size(); ++d) {
      if (it->second.lines[d].component == component) {
        *destination = static_cast<uint32_t>(d);
        return 0;
      }
    }
    return -ENOENT;
  }

  int VolumeControl(int32_t handle, uint32_t destination, uint32_t* control) override {
    std::lock_guard lock(mutex_);
    const MixerLine* line = Line(handle, destination);
    if (line == nullptr) return -EINVAL;
    if (line->volume.empty()) return -ENOENT;
    // The identifier is the line's number plus one: controls are found by name
    // each time, so a device that renumbers its controls is still understood.
    *control = destination + 1;
    return 0;
  }

  int SetValue(int32_t handle, uint32_t control, uint32_t value) override {
    if (value > 65535) return -ERANGE;
    std::lock_guard lock(mutex_);
    Access access;
    if (const int err = Prepare(handle, control, &access); err < 0) return err;
    const long raw = ScaleToRange(value, access.min, access.max);
    for (unsigned int c = 0; c < access.channels; ++c) snd_ctl_elem_value_set_integer(access.value, c, raw);
    // One write sets every channel: the device takes all of them or none.
    if (snd_ctl_elem_write(access.ctl, access.value) < 0) return -EIO;
    lastSet_[{handle, control}] = {raw, value};
    return 0;
  }

  int ReadValue(int32_t handle, uint32_t control, uint32_t* value) override {
    std::lock_guard lock(mutex_);
    Access access;
    if (const int err = Prepare(handle, control, &access); err < 0) return err;
    if (snd_ctl_elem_read(access.ctl, access.value) < 0) return -EIO;
    const long raw = snd_ctl_elem_value_get_integer(access.value, 0);
    // A control has fewer steps than 65536: while it still holds what the last
    // value set here became, that value is the answer, so a read after a set
    // gives back what was set. A change made elsewhere reads as its own step.
    auto last = lastSet_.find({handle, control});
    *value = last != lastSet_.end() && last->second.first == raw ? last->second.second
                                                                  : ScaleFromRange(raw, access.min, access.max);
    return 0;
  }

 private:
  struct OpenDevice {
    snd_ctl_t* ctl = nullptr;
    std::vector<MixerLine> lines;
  };
  struct Access {
    snd_ctl_t* ctl = nullptr;
    long min = 0, max = 0;
    unsigned int channels = 0;
    snd_ctl_elem_value_t* value = nullptr;
    ~Access() {
      if (value != nullptr) snd_ctl_elem_value_free(value);
    }
  };

  std::string DeviceName(int device) {
    std::lock_guard lock(mutex_);
    if (device < 0 || static_cast<size_t>(device) >= devices_.size()) return {};
    return devices_[static_cast<size_t>(device)];
  }

  const MixerLine* Line(int32_t handle, uint32_t destination) const {
    auto it = open_.find(handle);
    if (it == open_.end() || destination >= it->second.lines.size()) return nullptr;
    return &it->second.lines[destination];
  }

  // The volume control's current range and a value record for it.
  int Prepare(int32_t handle, uint32_t control, Access* access) {
    const MixerLine* line = control == 0 ? nullptr : Line(handle, control - 1);
    if (line == nullptr || line->volume.empty()) return -EINVAL;
    access->ctl = open_.at(handle).ctl;
    snd_ctl_elem_id_t* id = nullptr;
    snd_ctl_elem_id_alloca(&id);
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, line->volume.c_str());
    snd_ctl_elem_info_t* info = nullptr;
    snd_ctl_elem_info_alloca(&info);
    snd_ctl_elem_info_set_id(info, id);
    if (snd_ctl_elem_info(access->ctl, info) < 0) return -EIO;
    if (snd_ctl_elem_info_get_type(info) != SND_CTL_ELEM_TYPE_INTEGER) return -EINVAL;
    access->min = snd_ctl_elem_info_get_min(info);
    access->max = snd_ctl_elem_info_get_max(info);
    access->channels = snd_ctl_elem_info_get_count(info);
    if (access->max <= access->min || access->channels == 0) return -EDOM;
    if (snd_ctl_elem_value_malloc(&access->value) < 0) return -ENOMEM;
    snd_ctl_elem_value_set_id(access->value, id);
    return 0;
  }

  std::mutex mutex_;
  std::vector<std::string> devices_;
  std::map<int32_t, OpenDevice> open_;
  std::map<std::pair<int32_t, uint32_t>, std::pair<long, uint32_t>> lastSet_;  // the control's step and the value
  int32_t next_ = 1;
};

}  // namespace

std::shared_ptr<SystemMixer> MakeAlsaMixer() { return std::make_shared<AlsaMixer>(); }

}  // namespace audio
