/*
 * Wraps the server's settings store and jack collection for the tray program. Every proxy call
 * goes through Check, which turns a failing status into false and puts a description naming the
 * call in *error; the first failure ends the function. ReadStored and WriteStored move one 32-bit
 * value. ListJacks collects the jack proxies, and ReadJacks builds on it to produce one
 * JackReading per jack for the device count.
 */
#include "frontends/VexoSysTray/server_values.h"

#include "frontends/common/server_link.h"

namespace systray {

using automation::S_OK;
using automation::Status;
using frontend::ServerLink;

namespace {
constexpr int32_t kDword = 4;  // a 32-bit number, four bytes
constexpr int32_t kStoreSucceeded = 0;

// error may be null, and then false alone reports the failure.
bool Check(Status status, const char* what, QString* error) {
  if (automation::Succeeded(status)) return true;
  if (error) *error = ServerLink::Describe(what, status);
  return false;
}
}  // namespace

bool ReadStored(vexosrv::proxy::Application& app, vexosrv::RegistrySelect select, const char* key,
                const char* name, StoredValue* out, QString* error) {
  vexosrv::proxy::BrvRegistry registry;
  if (!Check(app.get_BrvRegistry(&registry), "BrvRegistry", error)) return false;
  int32_t data = 0;
  // Starts at -1 rather than the success code 0, so a flag the call leaves untouched reads as not
  // found.
  int32_t success = -1;
  if (!Check(registry.GetValue(select, key, name, kDword, &data, sizeof data, &success), "GetValue", error)) {
    return false;
  }
  out->found = success == kStoreSucceeded;
  // A missing value reads as 0, so callers can test value alone, as RunStartup does with value >=
  // 1.
  out->value = out->found ? data : 0;
  return true;
}

bool WriteStored(vexosrv::proxy::Application& app, const char* key, const char* name, int32_t value,
                 QString* error) {
  vexosrv::proxy::BrvRegistry registry;
  if (!Check(app.get_BrvRegistry(&registry), "BrvRegistry", error)) return false;
  int32_t success = -1;
  // Writes always go to the user section, whatever section the matching read looked in.
  return Check(registry.SetValue(vexosrv::kRegUser, key, name, kDword, value, sizeof value, &success), "SetValue",
               error);
}

bool ListJacks(vexosrv::proxy::Application& app, std::vector<vexosrv::proxy::Jack>* out, QString* error) {
  // Cleared first, so after a failure out keeps only the jacks fetched before it.
  out->clear();
  vexosrv::proxy::Jacks jacks;
  if (!Check(app.get_Jacks(&jacks), "Jacks", error)) return false;
  int32_t count = 0;
  if (!Check(jacks.get_Count(&count), "Jacks.Count", error)) return false;
  for (int32_t i = 0; i < count; ++i) {
    vexosrv::proxy::Jack jack;
    if (!Check(jacks.Item(i, &jack), "Jacks.Item", error)) return false;
    out->push_back(std::move(jack));
  }
  return true;
}

bool ReadJacks(vexosrv::proxy::Application& app, std::vector<JackReading>* out, QString* error) {
  out->clear();
  int32_t registryVersion = 0;
  if (!Check(app.get_RegistryVersionNum(&registryVersion), "RegistryVersionNum", error)) return false;
  // Succeeds with an empty list.
  if (registryVersion <= 0) return true;
  std::vector<vexosrv::proxy::Jack> jacks;
  if (!ListJacks(app, &jacks, error)) return false;
  for (vexosrv::proxy::Jack& jack : jacks) {
    JackReading reading;
    int32_t hidden = 0;
    vexosrv::JackSenseBitmaps notify{};
    int32_t state = 0;
    if (!Check(jack.get_bHidden(&hidden), "bHidden", error)) return false;
    // A hidden jack skips Notify and QuerySwitch, and a jack with no notify bits skips
    // QuerySwitch; the skipped values keep their zero starts.
    if (hidden == 0) {
      if (!Check(jack.get_Notify(&notify), "Notify", error)) return false;
      if (notify > 0) {
        if (!Check(jack.QuerySwitch(&state), "QuerySwitch", error)) return false;
      }
    }
    reading.counted = hidden == 0 && notify > 0 && state != vexosrv::kJackEmpty;
    if (reading.counted) {
      vexosrv::JackSense configuration{};
      vexosrv::AC97JackLocationCode location{};
      if (!Check(jack.get_Configuration(&configuration), "Configuration", error)) return false;
      if (!Check(jack.get_Location(&location), "Location", error)) return false;
      reading.configuration = configuration;
      reading.notify = notify;
      reading.location = location;
      // The sensed device is read only for a jack configured as none; otherwise sensed keeps
      // JackReading's default.
      if (configuration == vexosrv::jsNone) {
        vexosrv::JackSense sensed{};
        if (!Check(jack.get_SensedDevice(&sensed), "SensedDevice", error)) return false;
        reading.sensed = sensed;
      }
    }
    // Uncounted jacks are pushed too, so out has one entry per jack.
    out->push_back(reading);
  }
  return true;
}

}  // namespace systray
