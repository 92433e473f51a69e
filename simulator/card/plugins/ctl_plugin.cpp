// The simulated card's mixer as an ALSA control plug-in (type brivanor):
//   ctl.NAME { type brivanor socket "DIR.ctl" }
// The controls live in the running simulator; every read and write is a
// command on its control socket, so amixer, the engine and any other client
// see and change one set of values. The list of controls and their ranges are
// read when the control device is opened.
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/card/plugins/plugin_config.h"
#include "simulator/card/plugins/plugin_socket.h"

namespace {

// One line of "mixer list". The bounds are kept as long because ALSA's integer info uses long.
struct Control {
  std::string name;
  bool boolean = false;
  long min = 0, max = 0;
  unsigned int channels = 1;
};

// ext.private_data points back at this object; the plug-in's open function allocates it and Close
// deletes it.
struct CardCtl {
  snd_ctl_ext_t ext{};
  std::string controlPath;
  std::vector<Control> controls;
  int eventFd = -1;  // never signalled: the controls send no events
};

CardCtl* Of(snd_ctl_ext_t* ext) { return static_cast<CardCtl*>(ext->private_data); }

// Each control's key is its position in this list, and that key is what "mixer get" and "mixer
// set" send as the index. A line such as "6\tMic Playback Volume\tint\t0\t31\t1" gives a
// one-channel integer control, 0..31.
bool ReadControls(CardCtl* ctl) {
  std::string answer;
  if (!brivanor_card::ControlCommand(ctl->controlPath, "mixer list", &answer)) return false;
  std::istringstream lines(answer);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string index, name, type, min, max, channels;
    if (!std::getline(fields, index, '\t') || !std::getline(fields, name, '\t') || !std::getline(fields, type, '\t') ||
        !std::getline(fields, min, '\t') || !std::getline(fields, max, '\t') || !std::getline(fields, channels)) {
      // A single malformed line fails the whole read, and the device is not opened.
      return false;
    }
    try {
      ctl->controls.push_back({name, type == "bool", std::stol(min), std::stol(max),
                               static_cast<unsigned int>(std::stoul(channels))});
    } catch (const std::exception&) {
      return false;
    }
  }
  // An empty list is also a failure.
  return !ctl->controls.empty();
}

int ElemCount(snd_ctl_ext_t* ext) { return static_cast<int>(Of(ext)->controls.size()); }

// Every control is listed on the mixer interface under its name.
int ElemList(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id) {
  const CardCtl* ctl = Of(ext);
  if (offset >= ctl->controls.size()) return -EINVAL;
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  snd_ctl_elem_id_set_name(id, ctl->controls[offset].name.c_str());
  return 0;
}

// A numid counts from 1, so numid 3 is key 2. A numid of 0, or one past the list, falls back to an
// exact name match.
snd_ctl_ext_key_t FindElem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
  const CardCtl* ctl = Of(ext);
  const unsigned int numid = snd_ctl_elem_id_get_numid(id);
  if (numid > 0 && numid <= ctl->controls.size()) return numid - 1;
  const char* name = snd_ctl_elem_id_get_name(id);
  for (size_t i = 0; i < ctl->controls.size(); ++i) {
    if (ctl->controls[i].name == name) return i;
  }
  return SND_CTL_EXT_KEY_NOT_FOUND;
}

// count is the channel count, so the Mic controls report 1.
int GetAttribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc, unsigned int* count) {
  const CardCtl* ctl = Of(ext);
  if (key >= ctl->controls.size()) return -EINVAL;
  *type = ctl->controls[key].boolean ? SND_CTL_ELEM_TYPE_BOOLEAN : SND_CTL_ELEM_TYPE_INTEGER;
  *acc = SND_CTL_EXT_ACCESS_READWRITE;
  *count = ctl->controls[key].channels;
  return 0;
}

// A step of 0 puts no step on the range. The limits are the ones read when the device was opened.
int GetIntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* min, long* max, long* step) {
  const CardCtl* ctl = Of(ext);
  if (key >= ctl->controls.size()) return -EINVAL;
  *min = ctl->controls[key].min;
  *max = ctl->controls[key].max;
  *step = 0;
  return 0;
}

// This makes one round trip to the simulator per read. Fewer values than channels gives -EIO, and
// extra values are ignored.
int ReadInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  CardCtl* ctl = Of(ext);
  if (key >= ctl->controls.size()) return -EINVAL;
  std::string answer;
  if (!brivanor_card::ControlCommand(ctl->controlPath, "mixer get " + std::to_string(key), &answer)) return -EIO;
  std::istringstream values(answer);
  for (unsigned int c = 0; c < ctl->controls[key].channels; ++c) {
    if (!(values >> value[c])) return -EIO;
  }
  return 0;
}

// One value per channel is sent, for example "mixer set 0 24 24" for a stereo control.
int WriteInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  CardCtl* ctl = Of(ext);
  if (key >= ctl->controls.size()) return -EINVAL;
  std::string command = "mixer set " + std::to_string(key);
  for (unsigned int c = 0; c < ctl->controls[key].channels; ++c) command += " " + std::to_string(value[c]);
  std::string answer;
  // Every accepted write returns 1.
  if (brivanor_card::ControlCommand(ctl->controlPath, command, &answer)) return 1;
  // The simulator refused the values (answered), or is not there (no answer).
  return answer.empty() ? -EIO : -EINVAL;
}

// Subscriptions are accepted and ignored, since no events are ever produced.
void SubscribeEvents(snd_ctl_ext_t*, int) {}

// -EAGAIN reports that no event is pending.
int ReadEvent(snd_ctl_ext_t*, snd_ctl_elem_id_t*, unsigned int*) { return -EAGAIN; }

// This is called by ALSA on close and by the open function when creation fails, so it must free
// everything the open function set up.
void Close(snd_ctl_ext_t* ext) {
  CardCtl* ctl = Of(ext);
  if (ctl->eventFd >= 0) close(ctl->eventFd);
  delete ctl;
}

// Callbacks not set here stay null.
const snd_ctl_ext_callback_t kCallbacks = [] {
  snd_ctl_ext_callback_t c{};
  c.close = Close;
  c.elem_count = ElemCount;
  c.elem_list = ElemList;
  c.find_elem = FindElem;
  c.get_attribute = GetAttribute;
  c.get_integer_info = GetIntegerInfo;
  c.read_integer = ReadInteger;
  c.write_integer = WriteInteger;
  c.subscribe_events = SubscribeEvents;
  c.read_event = ReadEvent;
  return c;
}();

// snprintf truncates to the field's size and always terminates the string.
void Copy(char* to, size_t size, const char* text) { std::snprintf(to, size, "%s", text); }

}  // namespace

extern "C" {

// Reads the control socket, proves the simulator answers by reading the control list, and then
// creates the ALSA control handle.
SND_CTL_PLUGIN_DEFINE_FUNC(brivanor) {
  (void)root;
  std::string controlPath;
  if (const int err = brivanor_card::ReadSocketOption(conf, "control socket", &controlPath); err < 0) return err;
  auto* ctl = new CardCtl;
  ctl->controlPath = controlPath;
  // A card whose simulator is not running (or answers nothing sensible) does not exist.
  if (!ReadControls(ctl)) {
    delete ctl;
    return -ENODEV;
  }
  // This descriptor is handed to ALSA as poll_fd. Nothing writes to it, so polling it never
  // reports an event.
  ctl->eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ctl->ext.version = SND_CTL_EXT_VERSION;
  ctl->ext.card_idx = 0;
  Copy(ctl->ext.id, sizeof ctl->ext.id, "Brivanor");
  Copy(ctl->ext.driver, sizeof ctl->ext.driver, "kdrv22a-sim");
  Copy(ctl->ext.name, sizeof ctl->ext.name, "Brivanor");
  Copy(ctl->ext.longname, sizeof ctl->ext.longname, "Brivanor simulated codec");
  Copy(ctl->ext.mixername, sizeof ctl->ext.mixername, "Brivanor simulated codec");
  ctl->ext.poll_fd = ctl->eventFd;
  ctl->ext.callback = &kCallbacks;
  ctl->ext.private_data = ctl;
  const int err = snd_ctl_ext_create(&ctl->ext, name, mode);
  // On failure, Close closes the eventfd and frees ctl, so nothing is leaked.
  if (err < 0) {
    Close(&ctl->ext);
    return err;
  }
  *handlep = ctl->ext.handle;
  return 0;
}

SND_CTL_PLUGIN_SYMBOL(brivanor);

}  // extern "C"
