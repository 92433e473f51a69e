/*
 * Holds the equalizer's band defaults and moves the shared band table to and from the driver.
 * InitialEqBand builds a band's starting record from kCentresHz and BandFlags. EqLoadDefaultOf
 * gives the values a settings load falls back to, taken by position. SendEqTable encodes all ten
 * records and sends them with the band-set request. FetchEqTable sends the current table as the
 * band-get request's input and copies the driver's answer back only when a whole table came back.
 */
#include "VexoSrv/controls/eq_band_table.h"

#include <cerrno>
#include <string>
#include <vector>

#include "VexoSrv/controls/controls_context.h"
#include "automation/error_info.h"
#include "driver/interface_brivanor_driver.h"

namespace vexosrv {

namespace {

// Centre frequencies by band index, each about double the one before; band i's initial record
// takes entry i.
constexpr std::array<int32_t, kEqBandCount> kCentresHz{31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Combines the band's own bit, kEqBandInitBits, and a type: 1 for index 0, 2 for index 9, and 0
// for the bands between. For example, index 9 gives EqBandBit(9) | kEqBandInitBits | 2.
constexpr uint32_t BandFlags(int index) {
  return driver::EqBandBit(static_cast<uint32_t>(index)) | driver::kEqBandInitBits |
         (index == 0 ? 1u : index == kEqBandCount - 1 ? 2u : 0u);
}

// A load's defaults differ from Init's: the first five bands spread wider.
constexpr std::array<EqLoadDefault, kEqBandCount> kLoadDefaults{{
    {static_cast<int32_t>(BandFlags(0)), 62, 200, 0},
    {static_cast<int32_t>(BandFlags(1)), 250, 100, 0},
    {static_cast<int32_t>(BandFlags(2)), 1000, 100, 0},
    {static_cast<int32_t>(BandFlags(3)), 4000, 100, 0},
    {static_cast<int32_t>(BandFlags(4)), 16000, 100, 0},
    {static_cast<int32_t>(BandFlags(5)), 1000, 100, 0},
    {static_cast<int32_t>(BandFlags(6)), 2000, 100, 0},
    {static_cast<int32_t>(BandFlags(7)), 4000, 100, 0},
    {static_cast<int32_t>(BandFlags(8)), 8000, 100, 0},
    {static_cast<int32_t>(BandFlags(9)), 16000, 100, 0},
}};

}  // namespace

driver::EqBandRecord InitialEqBand(int index) {
  driver::EqBandRecord band;
  // An out-of-range index gets a default-constructed record with no band fields set.
  if (!IsEqBand(index)) return band;
  band.flags = BandFlags(index);
  band.frequencyHz = kCentresHz[static_cast<size_t>(index)];
  band.bandwidth = 1.0f;
  band.gain = 0.0f;
  return band;
}

const EqLoadDefault& EqLoadDefaultOf(int index) {
  // An out-of-range index falls back to position 0; for example, index 12 gives {BandFlags(0), 62,
  // 200, 0}.
  return kLoadDefaults[IsEqBand(index) ? static_cast<size_t>(index) : 0];
}

automation::Status NoSuchEqBand(int64_t index) {
  return automation::Error(automation::E_INVALIDARG,
                           "Band " + std::to_string(index) + " is not a band of the equalizer (0..9)");
}

int SendEqTable(ControlsContext& context) {
  driver::CInterfaceBrivanorDriver* channel = context.Driver();
  // With no driver, ENODEV is returned and nothing is encoded.
  if (channel == nullptr) return ENODEV;
  // All ten records are sent, whichever band changed.
  const std::vector<uint8_t> bytes = driver::EncodeEqBands(context.EqTable().bands);
  return channel->SendRequest(driver::IOCTL_SET_EQ_BANDS, bytes, {});
}

int FetchEqTable(ControlsContext& context) {
  driver::CInterfaceBrivanorDriver* channel = context.Driver();
  if (channel == nullptr) return ENODEV;
  EqBandTable& table = context.EqTable();
  // The current table is the request's input, and the output buffer is made the same size to
  // receive the answer.
  const std::vector<uint8_t> in = driver::EncodeEqBands(table.bands);
  std::vector<uint8_t> out(in.size());
  uint32_t returned = 0;
  // A driver error is returned unchanged, and the table is left untouched.
  if (const int error = channel->SendRequest(driver::IOCTL_GET_EQ_BANDS, in, out, &returned); error != 0) return error;
  // A short answer would leave records half written: take only a whole table.
  const auto bands = driver::ParseEqBands(out);
  // EPROTO when the byte count returned differs from the buffer size, the answer does not parse,
  // or it holds a different number of records; in each case the table is untouched.
  if (returned != out.size() || !bands || bands->size() != table.bands.size()) return EPROTO;
  std::copy(bands->begin(), bands->end(), table.bands.begin());
  return 0;
}

}  // namespace vexosrv
