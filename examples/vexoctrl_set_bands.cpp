// A program that sets every band of the driver's equalizer through
// libVexoCtrl.so, without the server:
//   vexoctrl_set_bands GAIN_DB...
// It makes a "VexoCtrl.Application", which finds the driver and gives each of its
// bands (up to twenty) an object, puts band i's gain to the i-th GAIN_DB (the last
// one for the bands after it), stores every band in the user's band keys and
// prints the bands as the driver now holds them.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "VexoCtrl/VexoCtrl_interfaces.h"
#include "automation/inproc/inproc_entry.h"
#include "automation/ref.h"

extern "C" int32_t VexoCreateObject(const char* progid, VexoInProcObject* result);

namespace {

int Fail(const VexoInProcObject& made, const char* what, int32_t status) {
  char text[256] = "";
  if (made.takeErrorInfo != nullptr) made.takeErrorInfo(text, sizeof text);
  std::fprintf(stderr, "vexoctrl_set_bands: %s failed: 0x%08X%s%s\n", what, static_cast<uint32_t>(status),
               text[0] != '\0' ? ": " : "", text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: vexoctrl_set_bands GAIN_DB...\n");
    return 2;
  }
  std::vector<double> gains;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    errno = 0;
    const double gain = std::strtod(argv[i], &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(gain)) {
      std::fprintf(stderr, "vexoctrl_set_bands: GAIN_DB is a number, not '%s'\n", argv[i]);
      return 2;
    }
    gains.push_back(gain);
  }

  VexoInProcObject made{sizeof(VexoInProcObject), nullptr, nullptr, nullptr};
  const int32_t created = VexoCreateObject("VexoCtrl.Application", &made);
  if (created != 0 || made.object == nullptr) return Fail(made, "VexoCreateObject", created);
  automation::Ref<vexoctrl::IApplication> app =
      automation::Ref<vexoctrl::IApplication>::Adopt(static_cast<vexoctrl::IApplication*>(made.object));

  automation::Status status = app->Init();
  if (automation::Failed(status)) return Fail(made, "Init", status);
  automation::Ref<vexoctrl::IEQ> eq;
  automation::Ref<vexoctrl::IEQBands> bands;
  int32_t count = 0;
  (void)app->get_EQ(&eq);  // made by Init: cannot fail now
  (void)eq->get_EQBands(&bands);
  (void)bands->get_Count(&count);
  if (count == 0) {
    std::fprintf(stderr, "vexoctrl_set_bands: no equalizer driver was found\n");
    return 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    automation::Ref<vexoctrl::IEQBand> band;
    (void)bands->Item(i, &band);
    const double gain = gains[std::min<size_t>(static_cast<size_t>(i), gains.size() - 1)];
    // S_FALSE: the driver did not take it.
    status = band->put_Gain(0, gain);
    if (status != automation::S_OK) return Fail(made, "Gain", status);
  }
  status = eq->SaveSettingsToRegistry(vexoctrl::RegistrySelect::kRegUser);
  if (automation::Failed(status)) return Fail(made, "SaveSettingsToRegistry", status);

  for (int32_t i = 0; i < count; ++i) {
    automation::Ref<vexoctrl::IEQBand> band;
    (void)bands->Item(i, &band);
    int32_t frequency = 0;
    double gain = 0;
    (void)band->get_Frequency(0, &frequency);  // the driver's answer, or the last known value
    (void)band->get_Gain(0, &gain);
    std::printf("band %d: %d Hz, %g dB\n", i, frequency, gain);
  }
  return 0;
}
