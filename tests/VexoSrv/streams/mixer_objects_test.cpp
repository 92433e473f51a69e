// The mixer objects on a mixer of the test's making: the order of Init's steps
// and what each failure leaves behind, the tree of lines, and the volume.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "VexoSrv/streams/mixer_dest_line.h"
#include "VexoSrv/streams/ms_mixer.h"
#include "automation/error_info.h"
#include "automation/object.h"
#include "tests/VexoSrv/streams/test_streams_context.h"

namespace vexosrv::testing {
namespace {

using automation::DISP_E_EXCEPTION;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;
using Component = audio::SystemMixer::Component;

// A mixer with one device of the given destinations (connections each); any
// step can be made to fail. Values are kept per control, and the range checks
// are the real mixer's: 0 .. 65535.
class FakeMixer final : public audio::SystemMixer {
 public:
  // One destination: its component kind, how many sources feed it, and whether it offers a volume
  // control.
  struct Line {
    Component component;
    uint32_t connections;
    bool hasVolume = true;
  };
  // By default there are speakers with 4 sources and wave-in with 2, on one device.
  std::vector<Line> lines{{Component::kSpeakers, 4}, {Component::kWaveIn, 2}};
  int devices = 1;
  // Names the one step to fail. When it matches none of these names, every step succeeds.
  std::string failing;  // "caps", "open", "destination", "source", "find", "volume", "set", "read"
  // Close counts only handle 7, the handle Open hands out, so closing anything else is not
  // counted.
  int opened = 0, closed = 0;
  // Values written by SetValue, keyed by control id.
  std::map<uint32_t, uint32_t> values;

  int DeviceCount() override { return devices; }
  int DestinationCount(int, uint32_t* count) override {
    // Failures are negative errno values, as with the real mixer.
    if (failing == "caps") return -EIO;
    *count = static_cast<uint32_t>(lines.size());
    return 0;
  }
  int Open(int, int32_t* handle) override {
    if (failing == "open") return -ENODEV;
    ++opened;
    *handle = 7;
    return 0;
  }
  void Close(int32_t handle) override { closed += handle == 7; }
  // Unknown handles and indexes past the list fail the same way as the "destination" step.
  int Destination(int32_t handle, uint32_t d, uint32_t* connections, Component* component) override {
    if (failing == "destination" || handle != 7 || d >= lines.size()) return -EINVAL;
    *connections = lines[d].connections;
    *component = lines[d].component;
    return 0;
  }
  // Every source is named "Line".
  int Source(int32_t, uint32_t, uint32_t, std::string* name) override {
    if (failing == "source") return -EINVAL;
    *name = "Line";
    return 0;
  }
  // Returns the index of the first line of that component. With "find" failing, the search runs no
  // iterations and reports -ENOENT, as if no such line existed.
  int FindDestination(int32_t, Component component, uint32_t* d) override {
    for (uint32_t i = 0; i < lines.size() && failing != "find"; ++i) {
      if (lines[i].component == component) {
        *d = i;
        return 0;
      }
    }
    return -ENOENT;
  }
  int VolumeControl(int32_t, uint32_t d, uint32_t* control) override {
    if (failing == "volume" || !lines[d].hasVolume) return -ENOENT;
    *control = 100 + d;
    return 0;
  }
  int SetValue(int32_t, uint32_t control, uint32_t value) override {
    // Values above 65535 are refused, like the real mixer's range check.
    if (failing == "set" || value > 65535) return -ERANGE;
    values[control] = value;
    return 0;
  }
  int ReadValue(int32_t, uint32_t control, uint32_t* value) override {
    if (failing == "read") return -EIO;
    *value = values[control];
    return 0;
  }
};

class MixerObjects : public ::testing::Test {
 protected:
  Ref<MSMixer> Make() {
    // The fake is installed only when the mixer is made. Later changes to fake_'s fields still
    // apply, because the context holds the same object.
    context_->mixer = fake_;
    return MakeRef<MSMixer>(context_);
  }
  std::shared_ptr<FakeMixer> fake_ = std::make_shared<FakeMixer>();
  // No sound service: these tests only use the mixer.
  std::shared_ptr<TestStreamsContext> context_ = std::make_shared<TestStreamsContext>(nullptr);
};

int32_t Count(IMixerDestLines* lines) {
  int32_t n = -1;
  EXPECT_EQ(lines->get_Count(&n), S_OK);
  return n;
}

TEST_F(MixerObjects, InitBuildsOneLinePerDestinationWithItsSourcesAndFindsTheVolume) {
  auto mixer = Make();
  ASSERT_EQ(mixer->Init(), S_OK);
  Ref<IMixerDestLines> lines;
  ASSERT_EQ(mixer->get_MixerDestLines(&lines), S_OK);
  ASSERT_EQ(Count(lines.get()), 2);
  for (int32_t d = 0; d < 2; ++d) {
    Ref<IMixerDestLine> line;
    ASSERT_EQ(lines->Item(d, &line), S_OK);
    Ref<IMixerSourceLines> sources;
    ASSERT_EQ(line->get_MixerSourceLines(&sources), S_OK);
    int32_t n = -1;
    ASSERT_EQ(sources->get_Count(&n), S_OK);
    // Each destination line holds one source per connection: 4 and 2 here.
    EXPECT_EQ(n, static_cast<int32_t>(fake_->lines[static_cast<size_t>(d)].connections));
  }
  // Set and read back, on the speakers' volume control.
  ASSERT_EQ(mixer->SetVolumeControl(40000), S_OK);
  // The volume goes to the speakers' control, 100.
  EXPECT_EQ(fake_->values[100], 40000u);
  int32_t vol = -1;
  ASSERT_EQ(mixer->ReadVolumeControl(&vol), S_OK);
  EXPECT_EQ(vol, 40000);

  // A second Init changes nothing.
  EXPECT_EQ(mixer->Init(), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "MSMixer already initialized");
  EXPECT_EQ(fake_->opened, 1);
  Ref<IMixerDestLines> again;
  ASSERT_EQ(mixer->get_MixerDestLines(&again), S_OK);
  EXPECT_EQ(again.get(), lines.get());

  // Dropping the last reference closes handle 7 exactly once.
  mixer.reset();
  EXPECT_EQ(fake_->closed, 1) << "the mixer is closed with the object";
}

struct InitFailure {
  const char* name;
  std::string failing;
  int devices;
  const char* text;
  // Says whether Init got as far as opening, so a failure must also close the mixer.
  bool closes;  // the mixer was opened and is closed again
};

class MixerInitFailure : public MixerObjects, public ::testing::WithParamInterface<InitFailure> {};

// After any Init failure, a volume set quietly does nothing and a read returns E_UNEXPECTED with
// its argument untouched. Once the fault is cleared, a second Init succeeds, so a failed Init must
// not leave the object marked initialised.
TEST_P(MixerInitFailure, EndsNotInitialisedSoThatInitMayBeTriedAgain) {
  const InitFailure& c = GetParam();
  fake_->failing = c.failing;
  fake_->devices = c.devices;
  auto mixer = Make();
  EXPECT_EQ(mixer->Init(), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), c.text);
  EXPECT_EQ(fake_->closed, c.closes ? 1 : 0);
  // Not initialised: a volume set does nothing, a read is unexpected.
  EXPECT_EQ(mixer->SetVolumeControl(1000), S_OK);
  EXPECT_TRUE(fake_->values.empty());
  int32_t vol = 5;
  EXPECT_EQ(mixer->ReadVolumeControl(&vol), automation::E_UNEXPECTED);
  EXPECT_EQ(vol, 5);
  // Put right, Init works.
  fake_->failing.clear();
  fake_->devices = 1;
  EXPECT_EQ(mixer->Init(), S_OK);
}

// The cases follow Init's order. Device count and caps come before Open and close nothing. Finding
// the speakers and their volume control come after Open, so a failure there closes the mixer.
INSTANTIATE_TEST_SUITE_P(
    Steps, MixerInitFailure,
    ::testing::Values(InitFailure{"NoDevices", "", 0, "Error: mixerGetNumDevs() returned 0", false},
                      InitFailure{"Caps", "caps", 1, "Error getting mixer caps.", false},
                      InitFailure{"Open", "open", 1, "Error opening mixer", false},
                      InitFailure{"NoSpeakers", "find", 1, "Error mixerGetLineInfo()", true},
                      InitFailure{"NoVolume", "volume", 1, "Error mixerGetLineControls()", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixerObjects, WithoutAMixerInitFindsNoDevices) {
  // Made without a context, the mixer reports no devices, giving the same message as an empty
  // device count.
  auto mixer = MakeRef<MSMixer>();
  EXPECT_EQ(mixer->Init(), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error: mixerGetNumDevs() returned 0");
}

TEST_F(MixerObjects, OnAMachineWithoutASoundCardAlsaHasNoMixerDevices) {
  // Runs only where /dev/snd is absent. There the ALSA mixer must report zero devices and behave
  // like any uninitialised mixer.
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has sound cards";
  context_->mixer = audio::MakeAlsaMixer();
  auto mixer = MakeRef<MSMixer>(context_);
  EXPECT_EQ(mixer->Init(), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error: mixerGetNumDevs() returned 0");
  EXPECT_EQ(mixer->SetVolumeControl(1000), S_OK);
  int32_t vol = 0;
  EXPECT_EQ(mixer->ReadVolumeControl(&vol), automation::E_UNEXPECTED);
}

// Every Destination call fails here, so not even the first line is built and the count stays 0.
// Unlike failures in finding the speakers or their control, this leaves the mixer open (closed
// stays 0) and marked initialised, so a second Init is refused.
TEST_F(MixerObjects, ALineThatFailsLeavesTheMixerOpenAndCountedWithTheLinesBeforeIt) {
  fake_->lines.push_back({Component::kOther, 1});
  fake_->failing = "destination";
  auto mixer = Make();
  EXPECT_EQ(mixer->Init(), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error getting destination line");
  Ref<IMixerDestLines> lines;
  ASSERT_EQ(mixer->get_MixerDestLines(&lines), S_OK);
  EXPECT_EQ(Count(lines.get()), 0);
  EXPECT_EQ(mixer->Init(), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "MSMixer already initialized");
  EXPECT_EQ(fake_->closed, 0);
}

TEST_F(MixerObjects, CollectionsBeforeInitAreNotInitialized) {
  auto mixer = Make();
  Ref<IMixerDestLines> lines;
  EXPECT_EQ(mixer->get_MixerDestLines(&lines), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "MixerDestLines not initialized");
  // A null out-pointer is reported as E_POINTER.
  EXPECT_EQ(mixer->get_MixerDestLines(nullptr), automation::E_POINTER);
  auto line = MakeRef<MixerDestLine>();
  Ref<IMixerSourceLines> sources;
  EXPECT_EQ(line->get_MixerSourceLines(&sources), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "MixerSourceLines not initialized");
  // One made on its own has no mixer to describe it.
  EXPECT_EQ(line->Init(1, 0), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error getting destination line");
}

TEST_F(MixerObjects, ASourceTheMixerDoesNotDescribeIsStillALine) {
  // A source whose name cannot be read still counts as a line, and Init succeeds.
  fake_->failing = "source";
  auto mixer = Make();
  ASSERT_EQ(mixer->Init(), S_OK);
}

struct VolumeCase {
  const char* name;
  int32_t vol;
  std::string failing;
  Status status;
  const char* text;
};

class MixerVolume : public MixerObjects, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MixerVolume, ARefusedValueChangesNothing) {
  const VolumeCase& c = GetParam();
  auto mixer = Make();
  ASSERT_EQ(mixer->Init(), S_OK);
  // Presetting 1234 lets a refused set be told apart: the read then still gives 1234.
  ASSERT_EQ(mixer->SetVolumeControl(1234), S_OK);
  fake_->failing = c.failing;
  EXPECT_EQ(mixer->SetVolumeControl(c.vol), c.status);
  EXPECT_EQ(automation::TakeErrorInfo(), c.text);
  // Clearing the fault first keeps the read-back itself from failing.
  fake_->failing.clear();
  int32_t vol = 0;
  ASSERT_EQ(mixer->ReadVolumeControl(&vol), S_OK);
  EXPECT_EQ(vol, c.status == S_OK ? c.vol : 1234);
}

// 0 and 65535 are the accepted ends. -1 and 70000 fall outside 0..65535 with the fake working.
// Refused is an in-range value that the fake's SetValue rejects.
INSTANTIATE_TEST_SUITE_P(
    Values, MixerVolume,
    ::testing::Values(VolumeCase{"Zero", 0, "", S_OK, ""}, VolumeCase{"Full", 65535, "", S_OK, ""},
                      VolumeCase{"MinusOne", -1, "", DISP_E_EXCEPTION, "Error setting mixer volume control"},
                      VolumeCase{"TooLarge", 70000, "", DISP_E_EXCEPTION, "Error setting mixer volume control"},
                      VolumeCase{"Refused", 500, "set", DISP_E_EXCEPTION, "Error setting mixer volume control"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixerObjects, AFailedReadLeavesTheArgumentAlone) {
  auto mixer = Make();
  ASSERT_EQ(mixer->Init(), S_OK);
  fake_->failing = "read";
  int32_t vol = 77;
  // A failed read leaves the argument at 77.
  EXPECT_EQ(mixer->ReadVolumeControl(&vol), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error reading mixer volume control");
  EXPECT_EQ(vol, 77);
  EXPECT_EQ(mixer->ReadVolumeControl(nullptr), automation::E_POINTER);
}

TEST(MixerScale, TheEndsMeetTheRangesEndsAndStepsRoundToTheNearest) {
  // Each end of 0..65535 lands on the matching end of the range, including negative ranges such as
  // -4800..0.
  EXPECT_EQ(audio::ScaleToRange(0, 0, 31), 0);
  EXPECT_EQ(audio::ScaleToRange(65535, 0, 31), 31);
  EXPECT_EQ(audio::ScaleToRange(65535, -4800, 0), 0);
  // Worked example: -10 + 32768 × 20 / 65535 ≈ 0.0003, which rounds to 0.
  EXPECT_EQ(audio::ScaleToRange(32768, -10, 10), 0);
  EXPECT_EQ(audio::ScaleFromRange(31, 0, 31), 65535u);
  EXPECT_EQ(audio::ScaleFromRange(-4800, -4800, 0), 0u);
  EXPECT_EQ(audio::ScaleFromRange(99, 0, 31), 65535u) << "a value beyond the range reads as its end";
  // Every step from 0 to 31 survives the round trip. This holds only if both directions round to
  // the nearest value rather than truncating.
  for (uint32_t raw = 0; raw <= 31; ++raw) {
    EXPECT_EQ(audio::ScaleToRange(audio::ScaleFromRange(static_cast<long>(raw), 0, 31), 0, 31), static_cast<long>(raw));
  }
}

}  // namespace
}  // namespace vexosrv::testing
