/*
 * Answers driver requests for the simulated codec and keeps a log of them. Transact is the single
 * entry point: under the device mutex it refuses everything while stopped, and it lets Decode
 * check the request's size rule from the command table and dispatch to the hardware model or the
 * DSP state. It then copies the answer into the caller's buffer and logs a one-line summary. The
 * control-side methods take the same mutex, so they never interleave with a request in progress.
 */
#include "simulator/simulated_device.h"

#include <cerrno>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "driver/command_set.h"

namespace kdrv22a_sim {
namespace {

// Oldest entries are dropped once the log holds more than this many requests.
constexpr size_t kLogCapacity = 512;

// Pads to `width` hex digits after "0x": Hex(0x1A) gives "0x001A" and Hex(0x1A, 6) gives
// "0x00001A". Wider values are not cut.
std::string Hex(uint32_t v, int width = 4) {
  std::ostringstream s;
  s << "0x" << std::hex << std::uppercase << std::setw(width) << std::setfill('0') << v;
  return s.str();
}

}  // namespace

// The board is moved into hardware_, so dsp_ reads the driver settings through hardware_.board()
// rather than from the moved-from argument.
SimulatedDevice::SimulatedDevice(Board board, uint32_t seed, std::shared_ptr<const Clock> clock)
    : hardware_(std::move(board), seed), dsp_(hardware_.board().driver), clock_(std::move(clock)) {}

int SimulatedDevice::Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
                              uint32_t* bytesReturned) {
  // The count is reset first, so every failure path, the stopped one included, reports zero bytes.
  if (bytesReturned) *bytesReturned = 0;
  std::lock_guard lock(mutex_);
  // A stopped device still logs each refused request, so the log shows that the driver kept
  // asking.
  if (stopped_) {
    Log(code, EIO, "not answering");
    return EIO;
  }
  std::vector<uint8_t> answer;
  std::string summary;
  int status = Decode(code, in, out.size(), &answer, &summary);
  // An answer longer than the caller's buffer fails the whole request rather than being cut short,
  // and nothing is copied.
  if (status == 0 && answer.size() > out.size()) status = EINVAL;
  if (status == 0) {
    std::copy(answer.begin(), answer.end(), out.begin());
    if (bytesReturned) *bytesReturned = static_cast<uint32_t>(answer.size());
  }
  Log(code, status, std::move(summary));
  return status;
}

int SimulatedDevice::Decode(uint32_t code, std::span<const uint8_t> in, size_t outCapacity,
                            std::vector<uint8_t>* answer, std::string* summary) {
  // The command's size rule from the table is checked before dispatch, so a request failing it
  // never reaches a handler.
  const driver::CommandInfo* info = driver::FindCommand(code);
  if (!info) {
    *summary = "unknown request " + Hex(code, 6);
    return EINVAL;
  }
  *summary = info->name;
  switch (info->rule) {
    case driver::SizeRule::kFixed:
      if (in.size() != info->inputBytes || outCapacity < info->outputBytes) {
        *summary += " wrong size";
        return EINVAL;
      }
      break;
    // A band array must hold at least one whole record: empty input or a partial trailing record
    // is refused.
    case driver::SizeRule::kBandArray:
      if (in.empty() || in.size() % driver::kEqBandRecordSize != 0) {
        *summary += " wrong size";
        return EINVAL;
      }
      break;
    case driver::SizeRule::kSelfSized:
      if (!driver::SelfSizedLength(in)) {
        *summary += " length field disagrees with the message";
        return EINVAL;
      }
      break;
  }
  const Board& board = hardware_.board();
  // Fills the answer with the encoding of one 32-bit word, the reply shape of the simple query
  // requests.
  auto word = [answer](uint32_t v) {
    auto w = driver::EncodeWord(v);
    answer->assign(w.begin(), w.end());
  };
  switch (code) {
    case driver::IOCTL_READ_PAGED_REGISTER:
      return PagedRegister(false, in, answer, summary);
    case driver::IOCTL_WRITE_PAGED_REGISTER:
      return PagedRegister(true, in, answer, summary);
    case driver::IOCTL_GETNUM_CODECS: {
      auto a = driver::EncodeCodecCountAnswer(static_cast<uint16_t>(hardware_.CodecCount()));
      answer->assign(a.begin(), a.end());
      *summary += " -> " + std::to_string(hardware_.CodecCount());
      return 0;
    }
    case driver::IOCTL_GET_DRIVER_VERSION:
      word(board.driver.version);
      return 0;
    case driver::IOCTL_NUM_EQ_BANDS:
      word(board.driver.eqBands);
      return 0;
    case driver::IOCTL_QUERY_EQ_PRESENT:
      word(board.driver.eqBands > 0 ? 1 : 0);
      return 0;
    case driver::IOCTL_QUERY_SPDIF_CAPS:
      word(board.driver.spdif ? driver::kSpdifPresentBit : 0);
      return 0;
    case driver::IOCTL_SET_EQ_BANDS:
      return dsp_.SetEqBands(in);
    case driver::IOCTL_GET_EQ_BANDS:
      // Getters that answer with a structure the size of their request need output room for at
      // least as many bytes as were sent.
      if (outCapacity < in.size()) return EINVAL;
      return dsp_.GetEqBands(in, answer);
    case driver::IOCTL_GET_DIGITAL_SETTINGS: {
      auto a = driver::EncodeDigitalSettings(dsp_.digital);
      answer->assign(a.begin(), a.end());
      return 0;
    }
    case driver::IOCTL_SET_DIGITAL_SETTINGS: {
      // The settings are parsed before the S/PDIF check, so malformed input gives EINVAL even on a
      // board without a transmitter. Neither failure changes dsp_.
      auto s = driver::ParseDigitalSettings(in);
      if (!s) return EINVAL;
      if (!board.driver.spdif) return ENODEV;  // no transmitter to switch
      dsp_.digital = *s;
      return 0;
    }
    case driver::IOCTL_BASSMGR_GET_CTRLS:
      dsp_.GetBassManager(answer);
      return 0;
    case driver::IOCTL_BASSMGR_SET_CTRLS:
      return dsp_.SetBassManager(in);
    case driver::GET_BIOS_DATA: {
      auto bios = driver::ParseBiosData(in);
      // Only a block of the exact BIOS data size is answered. Its status field is replaced by the
      // presence word and the block is echoed back.
      if (!bios || bios->length != driver::kBiosDataBlockSize) return EINVAL;
      bios->status = hardware_.PresenceWord();
      auto a = driver::EncodeBiosData(*bios);
      answer->assign(a.begin(), a.end());
      *summary += " -> " + Hex(bios->status);
      return 0;
    }
    case driver::IOCTL_PLUGIN_SET_CTRLS: {
      *summary += " effect " + std::to_string(driver::LoadU16(in, 4));
      return dsp_.SetPlugin(in);
    }
    case driver::IOCTL_PLUGIN_GET_CTRLS:
      *summary += " effect " + std::to_string(driver::LoadU16(in, 4));
      if (outCapacity < in.size()) return EINVAL;
      return dsp_.GetPlugin(in, answer);
    case driver::IOCTL_GET_SIGNAL_LEVEL:
      if (outCapacity < in.size()) return EINVAL;
      return dsp_.GetSignalLevel(in, answer);
    case driver::IOCTL_GET_EQ_SUMMARY:
      if (outCapacity < in.size()) return EINVAL;
      return dsp_.GetEqSummary(in, answer);
    case driver::IOCTL_SAVE_USER_PRESET:
      if (outCapacity < in.size()) return EINVAL;
      return dsp_.SavePreset(in, answer);
    case driver::IOCTL_LOAD_PRESET:
      if (outCapacity < in.size()) return EINVAL;
      return dsp_.LoadPreset(in, answer);
    // A command found in the table but with no handler here is refused.
    default:
      return EINVAL;
  }
}

int SimulatedDevice::PagedRegister(bool write, std::span<const uint8_t> in,
                                   std::vector<uint8_t>* answer, std::string* summary) {
  auto block = driver::ParsePagedRegister(in);
  // A block must carry the always-set flag and a register byte no higher than 0x3F.
  if (!block || !(block->flags & driver::kPagedFlagAlways) || block->registerByte > 0x3F) {
    *summary += " malformed";
    return EINVAL;
  }
  const int page = driver::PageOf(block->flags);
  // Only pages 0 to 3 exist, the same four that DumpRegisters prints.
  if (page > 3) {
    *summary += " no page " + std::to_string(page);
    return EINVAL;
  }
  // Reads name the codec by index; writes by its bus address (0, or 2 for the next).
  int index = block->codec;
  // Traced: bus address 0 gives index 0, 2 gives index 1, and any other value gives -1.
  if (write) index = block->codec == 0 ? 0 : block->codec == 2 ? 1 : -1;
  CodecChip* codec = hardware_.Codec(index);
  if (!codec) {
    *summary += " no codec " + std::to_string(block->codec);
    return EINVAL;
  }
  const int reg = driver::RegisterNumber(block->registerByte);
  // After a write the register is read back, so the answer carries what Read returns rather than
  // the value sent.
  if (write) codec->Write(page, reg, block->value);
  block->value = codec->Read(page, reg);
  auto a = driver::EncodePagedRegister(*block);
  answer->assign(a.begin(), a.end());
  *summary = (write ? "write c" : "read c") + std::to_string(index) + " " +
             Hex(static_cast<uint32_t>(page << 8 | reg), 3) + (write ? " <- " : " -> ") + Hex(block->value) +
             (write && (block->flags & driver::kPagedExtraWrite) ? " (extra)" : "");
  return 0;
}

void SimulatedDevice::Log(uint32_t code, int status, std::string summary) {
  // Transact calls this with mutex_ already held, so it takes no lock itself.
  log_.push_back({clock_->Now(), code, status, std::move(summary)});
  while (log_.size() > kLogCapacity) log_.pop_front();
}

bool SimulatedDevice::Plug(int jack, const PluggedDevice& device) {
  std::lock_guard lock(mutex_);
  return hardware_.Plug(jack, device);
}

bool SimulatedDevice::SetDocked(bool docked) {
  std::lock_guard lock(mutex_);
  return hardware_.SetDocked(docked);
}

void SimulatedDevice::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

void SimulatedDevice::Resume() {
  std::lock_guard lock(mutex_);
  stopped_ = false;
}

bool SimulatedDevice::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void SimulatedDevice::SetNoise(double percent, double invalidShare) {
  std::lock_guard lock(mutex_);
  hardware_.SetNoise(percent, invalidShare);
}

void SimulatedDevice::SetBusyReads(int reads) {
  std::lock_guard lock(mutex_);
  hardware_.SetBusyReads(reads);
}

void SimulatedDevice::SetInputLevel(float db) {
  std::lock_guard lock(mutex_);
  dsp_.inputLevelDb = db;
}

std::string SimulatedDevice::DumpRegisters() const {
  std::lock_guard lock(mutex_);
  std::ostringstream s;
  // Every codec entry of the board gets a line, including those the hardware model returns no chip
  // for.
  for (int c = 0; c < static_cast<int>(hardware_.board().codecs.size()); ++c) {
    const CodecChip* codec = hardware_.Codec(c);
    s << "codec " << c;
    if (!codec) {
      s << ": absent\n";
      continue;
    }
    s << " model " << Hex(codec->Description().chipId) << " (kCodecModel" << std::setw(2) << std::setfill('0')
      << codec->ModelNumber() << std::setfill(' ') << ")" << (codec->VendorUnlocked() ? " unlocked" : "")
      << (codec->SenseBusy() ? " sensing" : "") << '\n';
    for (int page = 0; page < 4; ++page) {
      // Page 0 starts at register 0x00 and pages 1 to 3 at 0x60. Each row covers 16 registers
      // shown as 8 values at even addresses.
      for (int row = page == 0 ? 0 : 0x60; row < 0x80; row += 0x10) {
        s << "  " << Hex(static_cast<uint32_t>(page << 8 | row), 3) << ':';
        // substr(2) drops the "0x", leaving four hex digits per value.
        for (int r = row; r < row + 0x10; r += 2) s << ' ' << Hex(codec->Peek(page, r)).substr(2);
        s << '\n';
      }
    }
  }
  s << "presence word " << Hex(hardware_.PresenceWord()) << (hardware_.Docked() ? " docked" : "") << '\n';
  return s.str();
}

std::string SimulatedDevice::DumpDsp() const {
  std::lock_guard lock(mutex_);
  return dsp_.Describe();
}

std::string SimulatedDevice::DescribeJacks() const {
  std::lock_guard lock(mutex_);
  std::ostringstream s;
  const auto& jacks = hardware_.board().jacks;
  for (size_t j = 0; j < jacks.size(); ++j) {
    // Each line gives the engine's index from 0 and the Jack key number from 1, so index 2 is
    // Jack3.
    s << j << ' ' << jacks[j].name << " (Jack" << j + 1 << "): codec " << jacks[j].codec << " pin " << jacks[j].pin << ", "
      << PluggedDeviceName(hardware_.Plugged(static_cast<int>(j)))
      << (hardware_.JackConnected(static_cast<int>(j)) ? "" : " (undocked)") << '\n';
  }
  return s.str();
}

std::vector<RequestLogEntry> SimulatedDevice::RecentRequests(size_t count) const {
  std::lock_guard lock(mutex_);
  // Asking for more entries than the log holds returns the whole log, oldest first.
  size_t n = std::min(count, log_.size());
  return {log_.end() - static_cast<std::ptrdiff_t>(n), log_.end()};
}

}  // namespace kdrv22a_sim
