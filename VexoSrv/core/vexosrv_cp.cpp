#include "VexoSrv/core/vexosrv_cp.h"

#include <new>
#include <utility>

#include "automation/status.h"

namespace vexosrv {

using automation::Status;

namespace {
// Far beyond any real number of clients; keeps the doubling (and cookies) bounded.
constexpr size_t kMaxListSize = size_t{1} << 20;
}  // namespace

VexoSrvCP::~VexoSrvCP() = default;

VexoSrvCP::Sink* VexoSrvCP::Entry(size_t position) {
  if (position >= size_) return nullptr;
  return size_ == 1 ? &single_ : &entries_[position];
}

size_t VexoSrvCP::SubscriberCount() const {
  if (size_ == 1) return single_ ? 1 : 0;
  size_t count = 0;
  for (size_t i = 0; i < size_; ++i) count += entries_[i] ? 1 : 0;
  return count;
}

Status VexoSrvCP::AdviseSink(automation::IDispatch* sink, uint32_t* cookie) {
  if (cookie == nullptr) return automation::E_POINTER;
  *cookie = 0;
  auto* events = dynamic_cast<_IVexoSrvCPEvents*>(sink);
  if (events == nullptr) return automation::CONNECT_E_CANNOTCONNECT;

  if (size_ == 0 || (size_ == 1 && !single_)) {
    single_ = Sink(events);
    size_ = 1;
    *cookie = 1;
    return automation::S_OK;
  }
  if (size_ > 1) {
    for (size_t i = 0; i < size_; ++i) {
      if (!entries_[i]) {
        entries_[i] = Sink(events);
        *cookie = static_cast<uint32_t>(i + 1);
        return automation::S_OK;
      }
    }
  }
  // Full: 1 -> 4, then double.
  const size_t grown = size_ == 1 ? 4 : size_ * 2;
  if (grown > kMaxListSize) return automation::CONNECT_E_ADVISELIMIT;
  std::unique_ptr<Sink[]> entries(new (std::nothrow) Sink[grown]);
  if (!entries) return automation::CONNECT_E_ADVISELIMIT;
  if (size_ == 1) {
    entries[0] = std::move(single_);
  } else {
    for (size_t i = 0; i < size_; ++i) entries[i] = std::move(entries_[i]);
  }
  const size_t position = size_;
  entries[position] = Sink(events);
  entries_ = std::move(entries);
  size_ = grown;
  *cookie = static_cast<uint32_t>(position + 1);
  return automation::S_OK;
}

Status VexoSrvCP::UnadviseSink(uint32_t cookie) {
  if (cookie == 0 || cookie > size_) return automation::CONNECT_E_NOCONNECTION;
  // Released after the list is consistent again: the sink's release may call back in.
  Sink gone;
  if (size_ == 1) {
    gone = std::move(single_);
    size_ = 0;
  } else {
    gone = std::move(entries_[cookie - 1]);
  }
  return automation::S_OK;
}

template <class Call>
void VexoSrvCP::Deliver(Call&& call) {
  const size_t size = size_;
  for (size_t position = 0; position < size; ++position) {
    Sink* entry = Entry(position);
    if (entry == nullptr || !*entry) continue;
    Sink held = *entry;  // keeps the sink alive while it runs, whatever it does to the list
    call(*held);
  }
}

Status VexoSrvCP::do_SendJackChange(int16_t CodecIndex, int16_t JackIndex, JackSense NewDev) {
  Deliver([&](_IVexoSrvCPEvents& sink) { sink.JackChange(CodecIndex, JackIndex, NewDev); });
  return automation::S_OK;
}

Status VexoSrvCP::do_SendTraceMessage(const std::string& pbstrMessage) {
  Deliver([&](_IVexoSrvCPEvents& sink) { sink.TraceMessage(pbstrMessage); });
  return automation::S_OK;
}

Status VexoSrvCP::do_SendSettingsChanged(int32_t Flags) {
  Deliver([&](_IVexoSrvCPEvents& sink) { sink.SettingsChanged(Flags); });
  return automation::S_OK;
}

Status VexoSrvCP::do_SendTerminated(eTerminated eReason) {
  Deliver([&](_IVexoSrvCPEvents& sink) { sink.Terminated(eReason); });
  return automation::S_OK;
}

// The events carry no status back (a subscriber in another process gets a signal),
// so the last subscriber's answer is always success.
Status VexoSrvCP::do_SendSignalAlert(eAlertType Type, int32_t SubType, int32_t Flags, const std::string& pbstrText) {
  Deliver([&](_IVexoSrvCPEvents& sink) { sink.SignalAlert(Type, SubType, Flags, pbstrText); });
  return automation::S_OK;
}

}  // namespace vexosrv
