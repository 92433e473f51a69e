/*
 * Free functions that send register field reads and writes, and codec lookups, through
 * Application::Current(). Each checks first for a missing application or a negative codec index.
 * In either case a read answers 0, a write does nothing and a lookup returns null.
 */
#include "VexoSrv/hardware/codec_register_access.h"

#include "VexoSrv/core/application.h"
#include "VexoSrv/hardware/codecs.h"
#include "automation/status.h"

namespace vexosrv {

uint16_t ReadCodecField(int codecIndex, uint32_t pageRegister, int lowBit, int highBit) {
  Application* app = Application::Current();
  if (app == nullptr || codecIndex < 0) return 0;
  return app->MaskedRead(static_cast<uint32_t>(codecIndex), pageRegister, lowBit, highBit);
}

void WriteCodecField(int codecIndex, uint32_t pageRegister, uint32_t value, int lowBit, int highBit) {
  Application* app = Application::Current();
  if (app == nullptr || codecIndex < 0) return;
  // The trailing true asks for the driver's extra write flag. The value is cut to 16 bits here, so
  // any higher bits never reach MaskedWrite.
  app->MaskedWrite(static_cast<uint32_t>(codecIndex), pageRegister, static_cast<uint16_t>(value), lowBit, highBit,
                   true);
}

automation::Ref<ICodec> CodecByIndex(int codecIndex) {
  Application* app = Application::Current();
  if (app == nullptr || app->codecs() == nullptr || codecIndex < 0) return {};
  Codecs* codecs = app->codecs();
  if (static_cast<size_t>(codecIndex) >= codecs->size()) return {};
  return codecs->at(static_cast<size_t>(codecIndex));
}

}  // namespace vexosrv
