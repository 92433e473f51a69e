// A program that sets one equalizer band through libkreq.so, without the server:
//   kreq_set_band BAND GAIN_DB
// It makes a "Kreq.SimpleEQ" through the library's entry point, takes the driver's
// band table, changes the band's gain (sent to the driver and stored in the
// user's band keys at once) and prints the band as the object now holds it.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automation/inproc/inproc_entry.h"
#include "automation/ref.h"
#include "kreq/kreq_interfaces.h"

extern "C" int32_t VexoCreateObject(const char* progid, VexoInProcObject* result);

namespace {

int Fail(const VexoInProcObject& made, const char* what, int32_t status) {
  char text[256] = "";
  if (made.takeErrorInfo != nullptr) made.takeErrorInfo(text, sizeof text);
  std::fprintf(stderr, "kreq_set_band: %s failed: 0x%08X%s%s\n", what, static_cast<uint32_t>(status),
               text[0] != '\0' ? ": " : "", text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: kreq_set_band BAND GAIN_DB\n");
    return 2;
  }
  char* end = nullptr;
  errno = 0;
  const long band = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || errno != 0 || band < 0 || band > 9) {
    std::fprintf(stderr, "kreq_set_band: BAND is 0..9, not '%s'\n", argv[1]);
    return 2;
  }
  const double gain = std::strtod(argv[2], &end);
  if (*end != '\0' || !std::isfinite(gain)) {
    std::fprintf(stderr, "kreq_set_band: GAIN_DB is a number, not '%s'\n", argv[2]);
    return 2;
  }

  VexoInProcObject made{sizeof(VexoInProcObject), nullptr, nullptr, nullptr};
  const int32_t created = VexoCreateObject("Kreq.SimpleEQ", &made);
  if (created != 0 || made.object == nullptr) return Fail(made, "VexoCreateObject", created);
  // The entry point hands over one reference to an object whose interface the
  // class table names; ISimpleEQ is its only one.
  automation::Ref<kreq::ISimpleEQ> eq =
      automation::Ref<kreq::ISimpleEQ>::Adopt(static_cast<kreq::ISimpleEQ*>(made.object));

  int32_t hres = 0;
  if (automation::Failed(eq->Init(1, 10, &hres))) return Fail(made, "Init", hres);
  if (automation::Failed(eq->LoadBandSettingsFromDevice(&hres))) return Fail(made, "LoadBandSettingsFromDevice", hres);
  if (automation::Failed(eq->SetEqGain(static_cast<int32_t>(band), gain, &hres))) return Fail(made, "SetEqGain", hres);

  int32_t frequency = 0;
  double stored = 0;
  (void)eq->GetEqFrequency(static_cast<int32_t>(band), &frequency);  // a band of the table: cannot fail
  (void)eq->GetEqGain(static_cast<int32_t>(band), &stored);
  std::printf("band %ld: %d Hz, %g dB\n", band, frequency, stored);
  return 0;
}
