/*
 * Drives the server's Application over the bus from one or more fixture clients and checks what
 * the server holds for every client. This covers a shared object, clamped and bounded settings,
 * refused values that leave the old ones in place, and what Init builds without a driver. Each
 * test attaches its own clients, and Attach runs Init unless told not to.
 */
#include <gtest/gtest.h>

#include "automation/error_info.h"
#include "tests/integration/client/client_fixture.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::client_test {
namespace {

using automation::E_INVALIDARG;
using automation::S_FALSE;
using automation::S_OK;

TEST_F(ClientTest, TwoClientsShareOneApplication) {
  auto first = Attach();
  auto second = Attach();
  ASSERT_TRUE(first->application && second->application);
  // Both proxies name the same object path, so every client reaches one Application.
  EXPECT_EQ(first->application.object()->path(), "/com/brivanor/VexoSrv/Application");
  EXPECT_EQ(second->application.object()->path(), first->application.object()->path());

  // What one client puts over the bus, the other reads from the same Application, as
  // the server stored it (the clamps themselves are the Application's unit tests').
  ASSERT_EQ(first->application.put_PollingPeriod(5), S_OK);
  // The 5 written above reads back as 20 below, while 75 is kept as written.
  ASSERT_EQ(first->application.put_PollingPeriodDuringSense(75), S_OK);
  int32_t period = 0;
  ASSERT_EQ(second->application.get_PollingPeriod(&period), S_OK);
  EXPECT_EQ(period, 20);
  ASSERT_EQ(second->application.get_PollingPeriodDuringSense(&period), S_OK);
  EXPECT_EQ(period, 75);
}

TEST_F(ClientTest, SpkrSetupIdsStayWithinTheirBounds) {
  auto client = Attach();
  int32_t count = -1;
  ASSERT_EQ(client->application.get_NumSpkrSetups(&count), S_OK);
  // The indices cover negative and far-out values and both sides of the fixed limit of 4 and the
  // reported count. An index must pass only when it is below both.
  for (int32_t index : {-1, 0, 1, 2, 3, 4, 100}) {
    SCOPED_TRACE(index);
    // 12345 is a sentinel, so a refused read is seen to overwrite the output with 0.
    int32_t id = 12345;
    const automation::Status status = client->application.get_SpkrSetupIDs(index, &id);
    if (index >= 0 && index < 4 && index < count) {
      EXPECT_EQ(status, S_OK);
    } else {
      EXPECT_EQ(status, E_INVALIDARG);
      EXPECT_EQ(id, 0) << "a refused read hands back the zero value";
    }
  }
}

TEST_F(ClientTest, DockSupportTakesOnlyNoneAndBios) {
  auto client = Attach();
  ASSERT_EQ(client->application.put_DockSupport(dockBios), S_OK);
  // Both 2 and -1 are refused, and each refusal must leave dockBios in place.
  EXPECT_EQ(client->application.put_DockSupport(static_cast<DockType>(2)), E_INVALIDARG);
  EXPECT_EQ(client->application.put_DockSupport(static_cast<DockType>(-1)), E_INVALIDARG);
  DockType value = dockNone;
  ASSERT_EQ(client->application.get_DockSupport(&value), S_OK);
  EXPECT_EQ(value, dockBios) << "a refused value must leave the old one";
  // DockType reads back the same value as DockSupport here.
  ASSERT_EQ(client->application.get_DockType(&value), S_OK);
  EXPECT_EQ(value, dockBios);
}

struct CodecCase {
  DockType dockSupport;
  std::vector<Disconnects> codecs;  // in collection order
};

// No simulator runs in these cases: the driver is absent.
TEST_F(ClientTest, WithoutADriverTheCodecsArePlaceholders) {
  // With dockBios, Init adds an undocked codec placeholder after the normal one; with dockNone
  // there is only the normal one.
  const std::vector<CodecCase> cases = {
      {dockNone, {discNormal}},
      {dockBios, {discNormal, discUndocked}},
  };
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(c.dockSupport);
    // Init is held back so DockSupport is set before Init builds the codecs.
    auto client = Attach(/*init=*/false);
    ASSERT_EQ(client->application.put_DockSupport(c.dockSupport), S_OK);
    ASSERT_EQ(client->application.Init(), S_OK) << automation::TakeErrorInfo();
    proxy::Codecs codecs;
    ASSERT_EQ(client->application.get_Codecs(&codecs), S_OK);
    int32_t count = 0;
    ASSERT_EQ(codecs.get_Count(&count), S_OK);
    ASSERT_EQ(count, static_cast<int32_t>(c.codecs.size()));
    for (int32_t i = 0; i < count; ++i) {
      proxy::Codec codec;
      ASSERT_EQ(codecs.Item(i, &codec), S_OK);
      int16_t index = -1;
      EXPECT_EQ(codec.get_CodecIndex(&index), S_OK);
      // Codec indices follow collection order, starting at 0.
      EXPECT_EQ(index, i);
      // discDaisyChain is only a starting value, which the server must overwrite.
      Disconnects disconnected = discDaisyChain;
      EXPECT_EQ(codec.get_Disconnected(&disconnected), S_OK);
      EXPECT_EQ(disconnected, c.codecs[static_cast<size_t>(i)]) << "codec " << i;
    }
    // Let go of everything so the next case starts with a new Application.
    client.reset();
    // Pumping for 100 ms gives the server time to process this client letting go before the next
    // case attaches.
    integration::BusClient::Pump(std::chrono::milliseconds(100));
  }
}

TEST_F(ClientTest, ConfigurationModeSavesTheFlagsOnceAndRestoresThem) {
  auto client = Attach();
  proxy::Application& app = client->application;
  auto flags = [&] {
    int32_t notify = -1;
    int32_t autoConfig = -1;
    EXPECT_SUCCEEDED(app.get_bNotify(&notify));
    EXPECT_SUCCEEDED(app.get_bAutoConfig(&autoConfig));
    return std::pair{notify, autoConfig};
  };
  int32_t mode = -1;
  EXPECT_EQ(app.get_bConfigurationMode(&mode), S_FALSE) << "off reads as S_FALSE";
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(flags(), (std::pair{1, 1}));

  // Switching on zeroes both flags and saves the old pair. Switching off restores the saved pair,
  // so a second switch-on must skip the save or the restore would bring back zeros.
  ASSERT_EQ(app.put_bConfigurationMode(1), S_OK);
  EXPECT_EQ(flags(), (std::pair{0, 0}));
  EXPECT_EQ(app.get_bConfigurationMode(&mode), S_OK);
  EXPECT_EQ(mode, 1);
  // The second switch-on must not save the zeroed flags over the real ones.
  ASSERT_EQ(app.put_bConfigurationMode(1), S_OK);
  EXPECT_EQ(flags(), (std::pair{0, 0}));

  ASSERT_EQ(app.put_bConfigurationMode(0), S_OK);
  EXPECT_EQ(flags(), (std::pair{1, 1}));
  EXPECT_EQ(app.get_bConfigurationMode(&mode), S_FALSE);
}

TEST_F(ClientTest, SpeakerConfigIsHeldByTheServer) {
  auto client = Attach();
  // The 2.1 and unknown configurations are refused before any accepted one is stored.
  EXPECT_EQ(client->application.put_SpeakerConfig(kSpkrCfg2Point1), E_INVALIDARG);
  EXPECT_EQ(client->application.put_SpeakerConfig(kSpkrCfgUnknown), E_INVALIDARG);
  // Each accepted configuration must read back as set, which shows it is held by the server.
  for (eSpkrConfigs config : {kSpkrCfgQuad, kSpkrCfgStereoWide, kSpkrCfgStereoNarrow, kSpkrCfg5Point1}) {
    SCOPED_TRACE(config);
    ASSERT_EQ(client->application.put_SpeakerConfig(config), S_OK) << automation::TakeErrorInfo();
    int32_t value = -1;
    ASSERT_EQ(client->application.get_SpeakerConfig(&value), S_OK);
    EXPECT_EQ(value, config);
  }
}

}  // namespace
}  // namespace vexosrv::client_test
