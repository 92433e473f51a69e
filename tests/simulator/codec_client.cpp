/*
 * Drives a simulated device through the driver channel the way the engine does, for tests that
 * exercise codec registers. Read and Write split a register number into a 3-bit page (bits 8..10)
 * and an 8-bit offset and send one paged-register request each. The masked helpers first send the
 * vendor unlock for page-0 offsets from 0x60 up, then do a read-modify-write and return the value
 * read back. The impedance routine strings these together: a preamble, selecting the pin, starting
 * a measurement on bit 12 of 0x24, polling until it clears, and decoding the details word, with -1
 * for every rejection.
 */
#include "tests/simulator/codec_client.h"

#include "driver/command_set.h"
#include "simulator/codec_ids.h"

namespace kdrv22a_sim::testing {

// KDRV22A_BOARDS_DIR is a compile-time path. For example, "docking" becomes <dir>/docking.json.
std::string BoardPath(const std::string& name) { return std::string(KDRV22A_BOARDS_DIR) + "/" + name + ".json"; }

CodecClient::CodecClient(std::shared_ptr<SimulatedDevice> device) : channel_(std::move(device)) {}

int CodecClient::Read(int codec, uint16_t reg, uint16_t* value) {
  // For example, 0x166 is sent as page 1, offset 0x66. Bits above 10 are dropped.
  auto in = driver::BuildReadPagedRegister(static_cast<uint32_t>(codec), static_cast<uint8_t>(reg >> 8 & 7),
                                           static_cast<uint16_t>(reg & 0xFF));
  driver::PagedRegisterBytes out{};
  int status = channel_.SendRequest(driver::IOCTL_READ_PAGED_REGISTER, in, out);
  // `value` is left unchanged when the status is non-zero.
  if (status == 0) *value = driver::ParsePagedRegister(out)->value;
  return status;
}

int CodecClient::Write(int codec, uint16_t reg, uint16_t value, bool extraWrite) {
  auto in = driver::BuildWritePagedRegister(static_cast<uint32_t>(codec), static_cast<uint8_t>(reg >> 8 & 7),
                                            static_cast<uint16_t>(reg & 0xFF), value, extraWrite);
  driver::PagedRegisterBytes out{};
  return channel_.SendRequest(driver::IOCTL_WRITE_PAGED_REGISTER, in, out);
}

uint16_t CodecClient::ReadValue(int codec, uint16_t reg) {
  uint16_t v = 0;
  // A failed read is indistinguishable from a register holding 0.
  return Read(codec, reg, &v) == 0 ? v : 0;
}

void CodecClient::UnlockIfVendor(int codec, uint16_t reg) {
  if ((reg >> 8) == 0 && (reg & 0xFF) >= 0x60) {
    // These plain Writes do not go through the masked path, so unlocking never recurses.
    Write(codec, 0x70, kVendorUnlockValue);
    Write(codec, 0x76, kVendorUnlockValue);
  }
}

uint16_t CodecClient::MaskedRead(int codec, uint16_t reg, int lo, int hi) {
  UnlockIfVendor(codec, reg);
  // For lo = hi = 4 the mask is 0x0010. For 0..15 it is 0xFFFF, and the unsigned 1u keeps the
  // shift by 16 well defined.
  uint16_t mask = static_cast<uint16_t>(((1u << (hi - lo + 1)) - 1) << lo);
  return static_cast<uint16_t>((ReadValue(codec, reg) & mask) >> lo);
}

uint16_t CodecClient::MaskedWrite(int codec, uint16_t reg, uint16_t value, int lo, int hi) {
  UnlockIfVendor(codec, reg);
  uint16_t mask = static_cast<uint16_t>(((1u << (hi - lo + 1)) - 1) << lo);
  uint16_t old = ReadValue(codec, reg);
  // Bits of `value` beyond the field width are masked off, not carried into neighbouring bits.
  uint16_t next = static_cast<uint16_t>((old & ~mask) | ((value << lo) & mask));
  // Only these four registers are written with the extra-write flag.
  bool extra = reg == 0x64 || reg == 0x66 || reg == 0x68 || reg == 0x6E;
  Write(codec, reg, next, extra);
  // Returns what the device holds afterwards, which may differ from `next` if the device ignores
  // or alters bits.
  return ReadValue(codec, reg);
}

int32_t CodecClient::MeasureImpedanceOnModel(int codec, int functionCode, bool fullModel) {
  const int tipRing = 0;
  const int winComp = 1;
  if (fullModel) {
    MaskedRead(codec, 0x64, 0, 15);
    MaskedRead(codec, 0x66, 0, 15);
    // Each write to 0x70 is itself preceded by the unlock, because 0x70 is a vendor offset on page
    // 0.
    MaskedWrite(codec, 0x70, 0, 0, 15);
    MaskedWrite(codec, 0x76, 0, 0, 15);
    MaskedWrite(codec, 0x70, 2, 0, 15);
    // Adding 256 sets bit 8 alongside window compensation 1 in the low bits.
    MaskedWrite(codec, 0x78, static_cast<uint16_t>(winComp + 256), 0, 15);
    MaskedWrite(codec, 0x70, 0, 0, 15);
  } else {
    // Without the preamble only bits 0..1 of 0x78 change.
    MaskedWrite(codec, 0x78, winComp, 0, 1);
  }
  // For example, function code 1 on the tip selects 2. Page 1 needs no unlock.
  MaskedWrite(codec, 0x166, static_cast<uint16_t>(functionCode * 2 + tipRing), 0, 15);
  SetBit(codec, 0x168, 4, 1);
  MaskedRead(codec, 0x168, 0, 15);
  int reads = 0;
  // Up to 10 reads for a previous measurement to finish. If the 10th read still shows busy, the
  // measurement is abandoned.
  while (Bit(codec, 0x24, 12) && ++reads < 10) {
  }
  if (reads >= 10) return -1;
  // Setting bit 12 starts the measurement. The loop then allows up to 100 busy reads for it to
  // complete.
  SetBit(codec, 0x24, 12, 1);
  reads = 0;
  while (Bit(codec, 0x24, 12) && ++reads < 100) {
  }
  if (reads >= 100) return -1;
  uint16_t info = MaskedRead(codec, 0x168, 0, 15);
  uint16_t select = MaskedRead(codec, 0x166, 0, 15);
  // The reading is accepted only if bit 4 of 0x168 is still set or the select register reads 15.
  if (!(info & 0x10) && select != 15) return -1;
  lastDetails = MaskedRead(codec, 0x16A, 0, 15);
  // An all-ones word, or a value other than 10 in bits 8..12, is invalid. `lastDetails` keeps it
  // even then.
  if (lastDetails == 0xFFFF || ((lastDetails >> 8) & 0x1F) != 10) return -1;
  static constexpr int32_t kScale[] = {1, 10, 100, 1000};
  // Ohms are the low 6 bits times a power of ten from bits 6..7. For example, 0x0A8F gives 15 ×
  // 100 = 1500.
  return (lastDetails & 0x3F) * kScale[(lastDetails >> 6) & 3];
}

int CodecClient::ReadBiosWord(uint16_t* word) {
  auto in = driver::BuildBiosDataRequest();
  driver::BiosDataBytes out{};
  int status = channel_.SendRequest(driver::GET_BIOS_DATA, in, out);
  // `word` is set only on success.
  if (status == 0) *word = driver::ParseBiosData(out)->status;
  return status;
}

}  // namespace kdrv22a_sim::testing
