// The simulated driver's request handling: answers of the query requests, the
// DSP blocks round-tripping, presets, and malformed requests that must fail
// with EINVAL, leave the caller's buffer alone and change nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "driver/command_set.h"
#include "tests/simulator/codec_client.h"

namespace kdrv22a_sim::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Talks to the simulated device in raw request bytes through Transact, without a CodecClient, so
// exact sizes and byte layouts can be tested.
class DefaultDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("default")), 1);
  }
  // The returned count is optional; when it is null, only the status is checked.
  int Send(uint32_t code, const Bytes& in, Bytes* out, uint32_t* returned = nullptr) {
    return device->Transact(code, in, *out, returned);
  }
  // Sends a zero-filled input of inSize bytes with a 4-byte output and returns the first 32-bit
  // word; an inSize of 0 tests queries that take no input.
  uint32_t Word(uint32_t code, size_t inSize) {
    Bytes in(inSize), out(4);
    EXPECT_EQ(Send(code, in, &out), 0);
    return driver::LoadU32(out, 0);
  }
  // Register and DSP dumps joined into one string, used as a snapshot to prove a request changed
  // nothing.
  std::string State() { return device->DumpRegisters() + device->DumpDsp(); }

  std::shared_ptr<SimulatedDevice> device;
};

// Only bit 0 of the S/PDIF capability word is checked; other bits may vary by board.
TEST_F(DefaultDriver, AnswersQueriesFromTheBoard) {
  EXPECT_EQ(Word(driver::IOCTL_GET_DRIVER_VERSION, 4), 4012u);
  EXPECT_EQ(Word(driver::IOCTL_NUM_EQ_BANDS, 4), 10u);
  EXPECT_EQ(Word(driver::IOCTL_QUERY_EQ_PRESENT, 0), 1u);
  EXPECT_EQ(Word(driver::IOCTL_QUERY_SPDIF_CAPS, 0) & 1, 1u);
}

// The register byte is half the register address (0x26 gives 0x13), and flags 0x80 has bit 7 set
// with page 0 in the low bits; the malformed cases below reject a clear bit 7, page 5 and byte
// 0x40 (address 0x80).
TEST_F(DefaultDriver, ReadOfRegister26OnCodec0) {
  auto in = driver::BuildReadPagedRegister(0, 0, 0x26);
  EXPECT_EQ(in[0], 0);
  EXPECT_EQ(in[1], 0);
  EXPECT_EQ(in[2], 0x13);
  EXPECT_EQ(in[3], 0x80);
  Bytes out(12);
  uint32_t returned = 0;
  ASSERT_EQ(Send(driver::IOCTL_READ_PAGED_REGISTER, Bytes(in.begin(), in.end()), &out, &returned), 0);
  EXPECT_EQ(returned, 12u);
  // The value sits at offset 4 of the 12-byte answer, and the returned count must cover the whole
  // answer.
  EXPECT_EQ(driver::LoadU16(out, 4), 0x000F);  // power-down register: all sections ready
}

// One rejected request: a label for failure messages, the request code, the exact input bytes and
// the output buffer size.
struct Malformed {
  const char* what;
  uint32_t code;
  Bytes in;
  size_t outSize;
};

// Stores each word at the next 4-byte offset and drops words that would not fit; the rest stays
// zero, so Block({12}, 14) gives a length field of 12 followed by ten zero bytes.
Bytes Block(std::initializer_list<uint32_t> words, size_t size) {
  Bytes b(size);
  size_t off = 0;
  for (uint32_t w : words) {
    if (off + 4 <= size) driver::StoreU32(b, off, w);
    off += 4;
  }
  return b;
}

// A 12-byte register request: codec as a 16-bit value at 0, register byte at 2, flags at 3, zeros
// at 4..7, and the direction word at 8.
Bytes Paged(uint16_t codec, uint8_t reg, uint8_t flags, uint32_t direction = 0) {
  Bytes b(12);
  driver::StoreU16(b, 0, codec);
  b[2] = reg;
  b[3] = flags;
  driver::StoreU32(b, 8, direction);
  return b;
}

// Sizes are off by a little on purpose: 20 bytes is not a whole number of 16-byte band records, 16
// * 11 is one band more than the 10 reported, 144 is one record short of 160, and 92 is not the
// 96-byte summary.
TEST_F(DefaultDriver, MalformedRequestsFailAndChangeNothing) {
  const Malformed cases[] = {
      {"unknown code", 0x2F2000, Bytes(4), 4},
      {"unknown code near the set", driver::IOCTL_GET_DRIVER_VERSION + 4, Bytes(4), 4},
      {"version input too short", driver::IOCTL_GET_DRIVER_VERSION, Bytes(2), 4},
      {"version output too small", driver::IOCTL_GET_DRIVER_VERSION, Bytes(4), 2},
      {"codec count short", driver::IOCTL_GETNUM_CODECS, Bytes(1024), 1026},
      {"register read short", driver::IOCTL_READ_PAGED_REGISTER, Bytes(11), 12},
      {"register read codec 1 absent", driver::IOCTL_READ_PAGED_REGISTER, Paged(1, 0x13, 0x80), 12},
      {"register read codec 7", driver::IOCTL_READ_PAGED_REGISTER, Paged(7, 0x13, 0x80), 12},
      {"register read flag bit 7 clear", driver::IOCTL_READ_PAGED_REGISTER, Paged(0, 0x13, 0x00), 12},
      {"register read page 5", driver::IOCTL_READ_PAGED_REGISTER, Paged(0, 0x13, 0x85), 12},
      {"register byte beyond 0x7E", driver::IOCTL_READ_PAGED_REGISTER, Paged(0, 0x40, 0x80), 12},
      {"register write codec address 1", driver::IOCTL_WRITE_PAGED_REGISTER, Paged(1, 0x01, 0x80, 1), 12},
      {"register write codec address 2 absent", driver::IOCTL_WRITE_PAGED_REGISTER, Paged(2, 0x01, 0x80, 1), 12},
      {"band array not whole records", driver::IOCTL_SET_EQ_BANDS, Bytes(20), 0},
      {"band array empty", driver::IOCTL_SET_EQ_BANDS, Bytes(), 0},
      {"more bands than the driver has", driver::IOCTL_SET_EQ_BANDS, Bytes(16 * 11), 0},
      {"band get output too small", driver::IOCTL_GET_EQ_BANDS, Bytes(160), 144},
      {"bass block short", driver::IOCTL_BASSMGR_SET_CTRLS, Bytes(151), 0},
      {"digital settings long", driver::IOCTL_SET_DIGITAL_SETTINGS, Bytes(9), 0},
      {"bios data short", driver::GET_BIOS_DATA, Bytes(12), 14},
      {"bios length field wrong", driver::GET_BIOS_DATA, Block({12}, 14), 14},
      {"plug-in length field larger", driver::IOCTL_PLUGIN_SET_CTRLS, Block({20, 4, 1, 440}, 16), 0},
      {"plug-in length field smaller", driver::IOCTL_PLUGIN_SET_CTRLS, Block({12, 4, 1, 440}, 16), 0},
      {"plug-in shorter than a header", driver::IOCTL_PLUGIN_SET_CTRLS, Block({8, 4}, 8), 0},
      {"plug-in unknown effect", driver::IOCTL_PLUGIN_SET_CTRLS, Block({16, 7, 1, 0}, 16), 0},
      {"plug-in stage 2", driver::IOCTL_PLUGIN_SET_CTRLS, Block({16, 4 | 2u << 16, 1, 440}, 16), 0},
      {"test tone block of dynamics size", driver::IOCTL_PLUGIN_SET_CTRLS, Block({48, 4, 1, 440}, 48), 0},
      {"private band index out of range", driver::IOCTL_PLUGIN_SET_CTRLS, Block({40, 1, 0, 10}, 40), 0},
      {"plug-in get output too small", driver::IOCTL_PLUGIN_GET_CTRLS, Block({16, 3}, 16), 12},
      {"signal level of the spreader", driver::IOCTL_GET_SIGNAL_LEVEL, Block({12, 8}, 12), 12},
      {"summary of wrong size", driver::IOCTL_GET_EQ_SUMMARY, Block({92, 1}, 92), 92},
      {"preset without a name", driver::IOCTL_SAVE_USER_PRESET, Block({524}, 524), 524},
      {"preset record short", driver::IOCTL_SAVE_USER_PRESET, Block({520}, 520), 520},
  };
  // One snapshot before all cases, compared once at the end, so a change made by any case fails
  // the test.
  const std::string before = State();
  for (const auto& c : cases) {
    // 0xCC fill and the returned count of 77 make any write to the caller's buffer or count
    // visible; each failing request must set the count to 0 and leave every byte as it was.
    Bytes out(c.outSize, 0xCC);
    uint32_t returned = 77;
    EXPECT_EQ(Send(c.code, c.in, &out, &returned), EINVAL) << c.what;
    EXPECT_EQ(returned, 0u) << c.what;
    EXPECT_EQ(out, Bytes(c.outSize, 0xCC)) << c.what;
  }
  EXPECT_EQ(State(), before);
}

// After Stop, even a well-formed request fails with EIO and leaves its output untouched; Resume
// makes the same request succeed again.
TEST_F(DefaultDriver, StoppedDriverFailsEveryRequest) {
  device->Stop();
  Bytes out(4, 0xCC);
  EXPECT_EQ(Send(driver::IOCTL_GET_DRIVER_VERSION, Bytes(4), &out), EIO);
  EXPECT_EQ(out, Bytes(4, 0xCC));
  device->Resume();
  EXPECT_EQ(Send(driver::IOCTL_GET_DRIVER_VERSION, Bytes(4), &out), 0);
}

// The 152-byte block is read, parsed and re-encoded; setting the submix-changed flag with the new
// level must make the next read return exactly the encoded bytes.
TEST_F(DefaultDriver, BassManagerBlockKeepsWhatTheLastWriteLeft) {
  Bytes block(152);
  ASSERT_EQ(Send(driver::IOCTL_BASSMGR_GET_CTRLS, {}, &block), 0);
  auto parsed = driver::ParseBassManager(block);
  ASSERT_TRUE(parsed);
  // Each byte of the driver's own region must be nonzero, so a read that zeroed it would be
  // caught.
  for (uint8_t b : parsed->driverData) EXPECT_NE(b, 0);  // the driver's own bytes
  EXPECT_EQ(parsed->channelFilterFlags, driver::kBassMgrChannelFilterInit);
  parsed->submixLevel = 0.25f;
  parsed->flags |= driver::kBassMgrSubmixChanged;
  auto encoded = driver::EncodeBassManager(*parsed);
  Bytes none;
  ASSERT_EQ(Send(driver::IOCTL_BASSMGR_SET_CTRLS, Bytes(encoded.begin(), encoded.end()), &none), 0);
  Bytes again(152);
  ASSERT_EQ(Send(driver::IOCTL_BASSMGR_GET_CTRLS, {}, &again), 0);
  EXPECT_EQ(again, Bytes(encoded.begin(), encoded.end()));
  // The 156-byte plug-in form is the same block behind a length field.
  Bytes plugin = Block({156, 2}, 156), pluginOut(156);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_GET_CTRLS, plugin, &pluginOut), 0);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), pluginOut.begin() + 4));
}

// Three plug-in blocks: the test tone, which changes DSP state; the monitor with identifier 3,
// whose float parameter round-trips; and dynamics, whose stages are kept apart.
TEST_F(DefaultDriver, PluginBlocksRoundTrip) {
  auto tone = driver::BuildTestToneBlock(true, 20000);
  Bytes none;
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_SET_CTRLS, Bytes(tone.begin(), tone.end()), &none), 0);
  EXPECT_TRUE(device->dsp().ToneOn());
  EXPECT_EQ(device->dsp().ToneFrequency(), 20000u);

  Bytes monitor(16), monitorOut(16);
  // Monitor request: length 16 at offset 0 and identifier 3 as a 16-bit value at offset 4.
  driver::StoreU32(monitor, 0, 16);
  driver::StoreU16(monitor, 4, 3);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_GET_CTRLS, monitor, &monitorOut), 0);
  auto m = driver::ParsePluginControl(monitorOut);
  driver::SetParameterFloat(*m, -30.0f);
  auto mb = driver::EncodePluginControl(*m);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_SET_CTRLS, Bytes(mb.begin(), mb.end()), &none), 0);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_GET_CTRLS, monitor, &monitorOut), 0);
  EXPECT_FLOAT_EQ(driver::ParameterAsFloat(*driver::ParsePluginControl(monitorOut)), -30.0f);

  // Dynamics: identifier 6 on the input stage is its own block.
  Bytes dyn = Block({48, 6u | 1u << 16, 0x8 | 0x1}, 48);
  driver::StoreF32(dyn, 12, -12.0f);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_SET_CTRLS, dyn, &none), 0);
  Bytes other = Block({48, 6}, 48), otherOut(48);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_GET_CTRLS, other, &otherOut), 0);
  // Stage 0 still reads its -20 after the stage-1 write, and stage 1 returns the whole 48-byte
  // block exactly as sent.
  EXPECT_FLOAT_EQ(driver::LoadF32(otherOut, 12), -20.0f);
  Bytes mine = Block({48, 6u | 1u << 16}, 48), mineOut(48);
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_GET_CTRLS, mine, &mineOut), 0);
  EXPECT_EQ(mineOut, dyn);
}

// With the gate at -50 and the compressor at -20, a level of -60 is below both (region 0), -30
// lies between them (region 1), and -10 is above both (region 2); the region is read from offset 8
// of the 12-byte answer.
TEST_F(DefaultDriver, SignalLevelRegionFollowsThresholds) {
  Bytes dyn = Block({48, 5, 0x8 | 0x4}, 48);
  driver::StoreF32(dyn, 12, -20.0f);  // compressor threshold
  driver::StoreF32(dyn, 32, -50.0f);  // gate threshold
  Bytes none;
  ASSERT_EQ(Send(driver::IOCTL_PLUGIN_SET_CTRLS, dyn, &none), 0);
  struct Case {
    float level;
    uint32_t region;
  } cases[] = {{-60.0f, 0}, {-30.0f, 1}, {-10.0f, 2}};
  for (const auto& c : cases) {
    device->SetInputLevel(c.level);
    Bytes level = Block({12, 5}, 12), out(12);
    ASSERT_EQ(Send(driver::IOCTL_GET_SIGNAL_LEVEL, level, &out), 0);
    EXPECT_EQ(driver::LoadU32(out, 8), c.region) << c.level;
  }
}

// A 96-byte summary request with word 1 set to 1 reports the private band count at offset 16, here
// 10.
TEST_F(DefaultDriver, SummaryReportsPrivateBandCount) {
  Bytes summary = Block({96, 1}, 96), out(96);
  ASSERT_EQ(Send(driver::IOCTL_GET_EQ_SUMMARY, summary, &out), 0);
  EXPECT_EQ(driver::LoadU32(out, 16), 10u);
}

// A 524-byte preset record: its length at 0, 1 at offset 4, effect identifiers at 6, and the
// UTF-16 name from offset 8; the rest stays zero after the name.
Bytes PresetRecord(const std::u16string& name, uint16_t effect) {
  Bytes r = Block({524}, 524);
  driver::StoreU16(r, 4, 1);
  driver::StoreU16(r, 6, effect);
  for (size_t i = 0; i < name.size(); ++i) driver::StoreU16(r, 8 + 2 * i, name[i]);
  return r;
}

// The preset captures the tone state at save time; loading it after the tone has changed restores
// 440 Hz and writes back the effect identifiers it was saved with, while an unknown name gives
// ENOENT.
TEST_F(DefaultDriver, PresetsSaveAndLoadByName) {
  Bytes none, out(524);
  auto tone = [&](bool on, uint32_t hz) {
    auto t = driver::BuildTestToneBlock(on, hz);
    ASSERT_EQ(Send(driver::IOCTL_PLUGIN_SET_CTRLS, Bytes(t.begin(), t.end()), &none), 0);
  };
  tone(true, 440);
  ASSERT_EQ(Send(driver::IOCTL_SAVE_USER_PRESET, PresetRecord(u"Concert", 4), &out), 0);
  tone(false, 1000);
  EXPECT_EQ(Send(driver::IOCTL_LOAD_PRESET, PresetRecord(u"Unknown", 0), &out), ENOENT);
  ASSERT_EQ(Send(driver::IOCTL_LOAD_PRESET, PresetRecord(u"Concert", 0), &out), 0);
  EXPECT_TRUE(device->dsp().ToneOn());
  EXPECT_EQ(device->dsp().ToneFrequency(), 440u);
  EXPECT_EQ(driver::LoadU16(out, 6), 4);  // the identifiers it was saved with
}

// The names p, px, pxx and so on are all different, so the loop adds kMaxPresets - 1 new entries
// and "last" fills the store; another new name gives ENOSPC, but saving over an existing name
// needs no new slot and succeeds.
TEST_F(DefaultDriver, PresetStoreIsBounded) {
  Bytes out(524);
  for (size_t i = 1; i < kMaxPresets; ++i) {
    ASSERT_EQ(Send(driver::IOCTL_SAVE_USER_PRESET, PresetRecord(u"p" + std::u16string(i, u'x'), 0), &out), 0);
  }
  ASSERT_EQ(Send(driver::IOCTL_SAVE_USER_PRESET, PresetRecord(u"last", 0), &out), 0);
  EXPECT_EQ(Send(driver::IOCTL_SAVE_USER_PRESET, PresetRecord(u"one too many", 0), &out), ENOSPC);
  EXPECT_EQ(Send(driver::IOCTL_SAVE_USER_PRESET, PresetRecord(u"last", 0), &out), 0);  // replacing is fine
}

// 160 bytes hold the 10 band records; band 3 must carry its own bit in its flags, and after its
// gain changes, reading back must give exactly the re-encoded array.
TEST_F(DefaultDriver, EqualizerBandsRoundTrip) {
  Bytes bands(160), out(160), none;
  ASSERT_EQ(Send(driver::IOCTL_GET_EQ_BANDS, bands, &out), 0);
  auto parsed = driver::ParseEqBands(out);
  ASSERT_EQ(parsed->size(), 10u);
  EXPECT_EQ((*parsed)[3].flags & driver::EqBandBit(3), driver::EqBandBit(3));
  (*parsed)[3].gain = 6.0f;
  Bytes changed = driver::EncodeEqBands(*parsed);
  ASSERT_EQ(Send(driver::IOCTL_SET_EQ_BANDS, changed, &none), 0);
  ASSERT_EQ(Send(driver::IOCTL_GET_EQ_BANDS, bands, &out), 0);
  EXPECT_EQ(out, changed);
}

// The driver-side channel runs over the simulated device; once the device is stopped, the guarded
// send returns the channel's kErrorRequestFailed instead of a plain status.
TEST_F(DefaultDriver, ChannelSeesTheSimulatedDevice) {
  driver::CInterfaceBrivanorDriver channel(device);
  EXPECT_EQ(channel.LastError(), 0);
  uint8_t in[4] = {}, out[4] = {};
  uint32_t returned = 0;
  EXPECT_EQ(channel.SendRequest(driver::IOCTL_GET_DRIVER_VERSION, in, 4, out, 4, &returned), 0);
  EXPECT_EQ(driver::LoadU32(out, 0), 4012u);
  device->Stop();
  EXPECT_EQ(channel.SendRequestGuarded(driver::IOCTL_GET_DRIVER_VERSION, in, 4, out, 4, &returned),
            driver::CInterfaceBrivanorDriver::kErrorRequestFailed);
}

}  // namespace
}  // namespace kdrv22a_sim::testing
