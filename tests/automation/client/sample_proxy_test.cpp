/*
 * Tests the typed proxy sample::proxy::Widget, which runs over a RemoteObject on the fake sample
 * transport. Typed calls must use the wire names and the declared argument types. Out pointers are
 * filled from the reply, and object results come back as proxies. Failures zero the outputs and
 * keep the description. A null out pointer or an empty proxy is refused with E_POINTER before any
 * call is made.
 */
#include <gtest/gtest.h>

#include "Sample/Sample_proxies.h"
#include "automation/error_info.h"
#include "sample_library.h"

namespace automation::client {
namespace {

using testing::Answer;

class SampleProxyTest : public ::testing::Test {
 protected:
  std::shared_ptr<testing::FakeTransport> transport = testing::MakeSampleTransport();
  sample::proxy::Widget widget{RemoteObject::Make(transport, "/com/example/Sample/obj/1", "IWidget", false)};
};

TEST_F(SampleProxyTest, TypedCallsUseTheWireNamesAndTypes) {
  // Picks a reply by wire name; any other member gets an empty successful reply.
  transport->script = [](const testing::FakeTransport::Call& call) {
    if (call.wireName == "get_Color") return Answer({int32_t{sample::shLight}});
    if (call.wireName == "Resize") return Answer({6.5});
    if (call.wireName == "GetBounds") return Answer({int32_t{-1}, uint32_t{2}, std::string("l")});
    return Answer({});
  };
  sample::Shade shade = sample::shUnknown;
  EXPECT_EQ(widget.get_Color(&shade), S_OK);
  EXPECT_EQ(shade, sample::shLight);

  double area = 0;
  EXPECT_EQ(widget.Resize(3, 0.5f, &area), S_OK);
  EXPECT_EQ(area, 6.5);
  // The float argument 0.5f travels as double 0.5, and the first argument goes out as a short.
  EXPECT_EQ(transport->calls.back().in, (std::vector<Variant>{int16_t{3}, 0.5}));

  int32_t left = 0;
  uint32_t right = 0;
  std::string label;
  EXPECT_EQ(widget.GetBounds(&left, &right, &label), S_OK);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(right, 2u);
  EXPECT_EQ(label, "l");

  EXPECT_EQ(widget.put_Level(4, 9), S_OK);
  EXPECT_EQ(transport->calls.back().wireName, "put_Level");
  // put_Level(4, 9) goes out with the index as a short and the value as a long.
  EXPECT_EQ(transport->calls.back().in, (std::vector<Variant>{int16_t{4}, int32_t{9}}));

  EXPECT_EQ(widget.Poke(), S_OK);
  EXPECT_EQ(transport->calls.back().wireName, "Poke");
}

TEST_F(SampleProxyTest, ObjectsComeBackAsProxiesAndGoOutAsPaths) {
  transport->script = [](const auto&) { return Answer({std::string("/com/example/Sample/obj/7")}); };
  sample::proxy::Widget parent;
  ASSERT_EQ(widget.get_Parent(&parent), S_OK);
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent.object()->path(), "/com/example/Sample/obj/7");

  // Clears the script left over from the get_Parent step before calling Attach.
  transport->script = nullptr;
  // A proxy goes out as its path; nullptr goes out as "/".
  EXPECT_EQ(widget.Attach(parent, nullptr), S_OK);
  EXPECT_EQ(transport->calls.back().in,
            (std::vector<Variant>{std::string("/com/example/Sample/obj/7"), std::string("/")}));
}

TEST_F(SampleProxyTest, FailuresZeroOutValuesAndKeepTheDescription) {
  transport->script = [](const auto&) {
    return Answer({int32_t{0}}, E_INVALIDARG, "No such channel");
  };
  // Starts at 42 so the test can see the failure overwrite it with the zero value.
  int32_t level = 42;
  EXPECT_EQ(widget.get_Level(9, &level), E_INVALIDARG);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(TakeErrorInfo(), "No such channel");
}

TEST_F(SampleProxyTest, MissingOutPointerOrObjectIsRefusedWithoutACall) {
  EXPECT_EQ(widget.get_Color(nullptr), E_POINTER);
  // A default-built proxy has no object behind it; calling through it must fail without touching
  // the transport.
  sample::proxy::Widget empty;
  double area = 0;
  EXPECT_EQ(empty.Resize(1, 1.0f, &area), E_POINTER);
  EXPECT_TRUE(transport->calls.empty());
}

}  // namespace
}  // namespace automation::client
