// Where each field of the request set's fixed blocks sits on the wire: one
// table per block, read by both its Encode/Build and its Parse function.
#pragma once

#include <cstdint>

#include "driver/command_set.h"
#include "driver/wire_layout.h"

namespace driver {

// The answers that carry a single number.
struct WordValue {
  // The one 32-bit number, at offset 0 of a kWordBlockSize block.
  uint32_t value = 0;
};
struct CodecCountAnswer {
  // A count at offset 0 of the codec-count buffer.
  uint16_t codecCount = 0;
};

}  // namespace driver

namespace driver::wire {

// The build and parse sides both read this one table, so moving an offset changes both directions
// together.
template <>
struct LayoutOf<WordValue> {
  static constexpr auto value = MakeLayout(kWordBlockSize, Field{&WordValue::value, 0});
};

// The rest of the 1026-byte buffer carries nothing the server reads.
template <>
struct LayoutOf<CodecCountAnswer> {
  static constexpr auto value =
      MakeLayout(kCodecCountBlockSize, Field{&CodecCountAnswer::codecCount, 0});
};

template <>
struct LayoutOf<PagedRegisterBlock> {
  // Fields sit in wire order at offsets 0, 2, 3, 4, 6 and 8; each field's type has to fit before
  // the next offset.
  static constexpr auto value = MakeLayout(kPagedRegisterBlockSize,
                                           Field{&PagedRegisterBlock::codec, 0},
                                           Field{&PagedRegisterBlock::registerByte, 2},
                                           Field{&PagedRegisterBlock::flags, 3},
                                           Field{&PagedRegisterBlock::value, 4},
                                           Field{&PagedRegisterBlock::reserved, 6},
                                           Field{&PagedRegisterBlock::direction, 8});
};

template <>
struct LayoutOf<BiosDataBlock> {
  // length, command and status sit at offsets 0, 2 and 6, with reserved0 at 4 between command and
  // status, and reserved from offset 8.
  static constexpr auto value = MakeLayout(kBiosDataBlockSize,
                                           Field{&BiosDataBlock::length, 0},
                                           Field{&BiosDataBlock::command, 2},
                                           Field{&BiosDataBlock::reserved0, 4},
                                           Field{&BiosDataBlock::status, 6},
                                           Field{&BiosDataBlock::reserved, 8});
};

template <>
struct LayoutOf<EqBandRecord> {
  // Four fields on a 4-byte stride: flags, frequency in Hz, bandwidth and gain.
  static constexpr auto value = MakeLayout(kEqBandRecordSize,
                                           Field{&EqBandRecord::flags, 0},
                                           Field{&EqBandRecord::frequencyHz, 4},
                                           Field{&EqBandRecord::bandwidth, 8},
                                           Field{&EqBandRecord::gain, 12});
};

template <>
struct LayoutOf<DigitalSettings> {
  // spdifEnabled is at 0 and the sample rate at 4.
  static constexpr auto value = MakeLayout(kDigitalSettingsSize,
                                           Field{&DigitalSettings::spdifEnabled, 0},
                                           Field{&DigitalSettings::sampleRateHz, 4});
};

template <>
struct LayoutOf<BassManagerBlock> {
  using B = BassManagerBlock;
  // The channel filter fields sit at 8 through 20 on a 4-byte stride. driverData spans 24 up to
  // 104 (80 bytes) and channelGains 104 up to 128 (24 bytes). The submix filter and its two levels
  // then run from 128 to 148.
  static constexpr auto value = MakeLayout(kBassManagerBlockSize,
                                           Field{&B::effectIdAndStage, 0},
                                           Field{&B::flags, 4},
                                           Field{&B::channelFilterFlags, 8},
                                           Field{&B::channelFilterFrequencyHz, 12},
                                           Field{&B::channelFilterBandwidth, 16},
                                           Field{&B::channelFilterGain, 20},
                                           Field{&B::driverData, 24},
                                           Field{&B::channelGains, 104},
                                           Field{&B::submixFilterFlags, 128},
                                           Field{&B::submixFilterFrequencyHz, 132},
                                           Field{&B::submixFilterBandwidth, 136},
                                           Field{&B::submixFilterGain, 140},
                                           Field{&B::submixLevel, 144},
                                           Field{&B::submixReturnLevel, 148});
};

// The start of every self-sized block.
template <>
struct LayoutOf<PluginHeader> {
  // length at 0, effectId at 4, stage at 6 and flags at 8.
  static constexpr auto value = MakeLayout(kPluginHeaderSize,
                                           Field{&PluginHeader::length, 0},
                                           Field{&PluginHeader::effectId, 4},
                                           Field{&PluginHeader::stage, 6},
                                           Field{&PluginHeader::flags, 8});
};

template <>
struct LayoutOf<PluginControlBlock> {
  // The control block opens with a whole PluginHeader at offset 0, laid out by its own table, and
  // the parameter follows at 12.
  static constexpr auto value = MakeLayout(kPluginControlBlockSize,
                                           Field{&PluginControlBlock::header, 0},
                                           Field{&PluginControlBlock::parameter, 12});
};

}  // namespace driver::wire
