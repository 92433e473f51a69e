#pragma once

#include <QString>
#include <vector>

#include "VexoSrv/VexoSrv_proxies.h"
#include "frontends/VexoSysTray/device_counts.h"

namespace systray {

// A 32-bit value of the server's settings store. `found` false when it is missing.
struct StoredValue {
  bool found = false;
  int32_t value = 0;
};

// Reads and writes 32-bit values through the server's BrvRegistry. A failed call
// (not a missing value) gives false and *error.
bool ReadStored(vexosrv::proxy::Application& app, vexosrv::RegistrySelect select, const char* key,
                const char* name, StoredValue* out, QString* error);
bool WriteStored(vexosrv::proxy::Application& app, const char* key, const char* name, int32_t value,
                 QString* error);

// Reads every jack of the Application the way the device count needs it: hidden,
// silent and empty jacks are not read further. No jacks when the settings were
// never installed (RegistryVersionNum 0 or less).
bool ReadJacks(vexosrv::proxy::Application& app, std::vector<JackReading>* out, QString* error);

// Every jack of the Application, for the changes the speaker wizard's offer makes.
bool ListJacks(vexosrv::proxy::Application& app, std::vector<vexosrv::proxy::Jack>* out, QString* error);

}  // namespace systray
