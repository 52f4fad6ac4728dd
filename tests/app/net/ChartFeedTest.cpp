// The chart panel of a frame on the headless display against the loopback exchange, while its
// data cannot come: with a CA bundle that does not trust the exchange every K-line load fails
// and the sites' push connections never open. Each pane (K-lines, depth, trades) then says
// that it cannot load in place of its loading animation, and fills once its feed is back: the
// K-lines at the next retry (on the loop's virtual clock) after the bundle is mended, the depth
// and trades once their site's connection opens. The pictures stay in the test's home
// (chart-cannot-load.png, chart-loaded-again.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ChartWindows.h"
#include "app/MainFrameFactories.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/ChartLayouts.h"
#include "chart/ChartWindowFactories.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UIChartView.h"
#include "core/TaskManager.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/MarketFeeds.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "push/SioClient.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "store/PropertyManager.h"
#include "tests/support/PumpLoop.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/SimSites.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using Velmor::Chart::CChartManager;
using Velmor::Chart::CDataViewArea;
using Velmor::Platform::MessageLoopClock;
using Velmor::Platform::TestLoop;

namespace {

const char kFrame[] = "frame0";

class ChartFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLoopClock::useVirtualTime(7000000);
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        Testing::SimEnvironment::sim().control("push/reset");
        // Retries a few times a second, so that a connection that keeps failing is seen soon.
        SIO::SioClient::setReconnectPolicy(SIO::SioClient::ReconnectPolicy{10000, 100, 200});
        trusted = Testing::simTransportSettings(Testing::SimEnvironment::sim());
        untrusted = trusted;
        untrusted.caPath = Testing::TestCertificates::makeCa(certificates.path(), "other", "Some Other CA").cert;

        NData::IndicatorMap::getInstance();
        NData::IndicatorManager::getInstance();
        kLines = std::make_unique<NData::OHLCDataManager>(
            *NData::OHLCDataMap::getInstance(), *NData::PropertyManager::getInstance(), *NData::CoinList::getInstance(),
            [](const std::string& key, NData::OHLCDataMap& m) { return std::make_shared<API::OHLCDataRESTAdapter>(key, m); });
        // The shell's chart windows: the loading animation above all.
        putChartWindows(shell, windows);
        CChartManager::getInstance()->attachWindowFactories(windows);
        Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
        NData::FrameManager::getInstance()->addFrame(kFrame, nullptr)->setCoinKey("cn.BTC");
    }

    void TearDown() override {
        if (panel && ::IsWindow(panel)) ::DestroyWindow(panel);
        TestLoop::runUntilIdle();
        NData::FrameManager::getInstance()->removeFrame(kFrame);
        CChartManager::getInstance()->detachWindowFactories();
        CChartManager::destroyInstance();
        endSiteConnections();
        kLines.reset();
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
        API::HttpsExchange::setSettings(trusted);
        Testing::SimEnvironment::sim().control("push/reset");
        SIO::SioClient::setReconnectPolicy(policyBefore);
        MessageLoopClock::useRealTime();
    }

    // The sites' connections as the program's push wiring makes them, carrying the depth and
    // trades channels; made with the transport settings of the moment.
    void makeSiteConnections() {
        sites = std::make_unique<SIO::ExchangeSioClientMap>();
        sites->build(std::make_shared<SIO::PushTargets>());
        NData::OrderBookManager::getInstance()->attachChannels(*sites);
        NData::TradeHistoryManager::getInstance()->attachChannels(*sites);
    }
    void endSiteConnections() {
        if (!sites) return;
        NData::OrderBookManager::getInstance()->detachChannels();
        NData::TradeHistoryManager::getInstance()->detachChannels();
        sites.reset();
    }

    void openPanel() {
        auto* p = new UIChartPanel(kFrame);
        panel = p->Create(nullptr, L"VelmorUIChartPanel", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1100, 680);
        ASSERT_NE(panel, nullptr);
        view = p->getChartView()->GetHWND();
        TestLoop::runUntilIdle();
    }

    bool kLinesLoading() const {
        auto adapter = std::static_pointer_cast<API::OHLCDataRESTAdapter>(kLines->getAdapter("cn.BTC"));
        return adapter && adapter->isLoading();
    }

    static CDataViewArea* area(const std::string& pane) {
        return static_cast<CDataViewArea*>(CChartManager::getInstance()->getArea(std::string(kFrame) + "." + pane + ".main"));
    }
    static int itemsOf(const std::string& pane) {
        Chart::CDataSource* s = CChartManager::getInstance()->getDataSource(std::string(kFrame) + "." + pane);
        return s ? s->getSize() : -1;
    }

    // Light pixels in the middle band of a pane's data area in the panel's picture: the text
    // written across an area without data (the column titles of the depth and trades stand
    // at their tops).
    int textPixelsOf(const std::string& pane) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!Platform::composeWindow(panel, &pixels, &w, &h)) return -1;
        RECT panelRect, viewRect;
        ::GetWindowRect(panel, &panelRect);
        ::GetWindowRect(view, &viewRect);
        const RECT rc = area(pane)->rect;
        const int dx = viewRect.left - panelRect.left, dy = viewRect.top - panelRect.top;
        const int middle = (rc.top + rc.bottom) / 2 + dy;
        int n = 0;
        for (int y = middle - 12; y < middle + 12 && y < h; ++y)
            for (int x = rc.left + dx; x < rc.right + dx && x < w; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y * w + x)];
                // Light grey text on the dark chart.
                if (((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80) ++n;
            }
        return n;
    }

    void savePicture(const char* name) {
        EXPECT_TRUE(Platform::Headless::renderToPng(panel, Testing::testHome() + "/" + name));
    }

    const SIO::SioClient::ReconnectPolicy policyBefore = SIO::SioClient::reconnectPolicy();
    Testing::TempDir certificates;
    API::HttpsExchange::Settings trusted, untrusted;
    std::unique_ptr<NData::OHLCDataManager> kLines;
    std::unique_ptr<SIO::ExchangeSioClientMap> sites;
    MainFrameFactories shell;
    Chart::ChartWindowFactories windows;
    HWND panel = nullptr;
    HWND view = nullptr;
};

}  // namespace

TEST_F(ChartFeedTest, PanesWhoseDataCannotComeSayItInsteadOfSpinningAndFillWhenItComes) {
    API::HttpsExchange::setSettings(untrusted);
    openPanel();
    // At first the depth and trades wait for their data, as the animation says: their sites'
    // connections are not even made yet. (The K-line load may have been refused already: a
    // certificate is refused at once.)
    for (const char* pane : {"k0", "order", "trade"}) {
        SCOPED_TRACE(pane);
        ASSERT_NE(area(pane), nullptr);
        EXPECT_EQ(itemsOf(pane), 0);
        EXPECT_NE(area(pane)->isAnimating(), area(pane)->cannotLoad()) << "spinning, or saying it cannot load";
    }
    for (const char* pane : {"order", "trade"}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(area(pane)->isAnimating());
        EXPECT_EQ(textPixelsOf(pane), 0);
    }
    makeSiteConnections();

    // The K-line loads are refused for the untrusted certificate, and the sites' connections
    // keep failing to open: no pane goes on spinning, each says it cannot load.
    NData::MarketFeeds& feeds = NData::MarketFeeds::instance();
    Testing::pumpUntil([&] { return feeds.areKLinesFailing("cn.BTC") && feeds.isSiteFailing("cn"); });
    TestLoop::runUntilIdle();
    for (const char* pane : {"k0", "order", "trade"}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(area(pane)->cannotLoad());
        EXPECT_FALSE(area(pane)->isAnimating());
        EXPECT_GT(textPixelsOf(pane), 40) << "the pane says nothing";
    }
    savePicture("chart-cannot-load.png");
    // Still so a minute on: the loads go on being retried, in vain.
    TestLoop::advance(60000);
    Testing::pumpUntil([&] { return !kLinesLoading(); });
    TestLoop::runUntilIdle();
    EXPECT_TRUE(area("k0")->cannotLoad());
    EXPECT_FALSE(area("k0")->isAnimating());

    // The bundle mended: the next retry brings the bars, and the pane draws them.
    API::HttpsExchange::setSettings(trusted);
    TestLoop::advance(API::OHLCDataRESTAdapter::kMaxRetryMs);
    Testing::pumpUntil([&] { return itemsOf("k0") > 100; });
    TestLoop::runUntilIdle();
    EXPECT_FALSE(feeds.areKLinesFailing("cn.BTC"));
    EXPECT_FALSE(area("k0")->cannotLoad());
    EXPECT_FALSE(area("k0")->isAnimating());

    // Without their connections the depth and trades wait again. Made again while the exchange
    // refuses them, they say they cannot load; once the exchange takes the link, the book comes.
    endSiteConnections();
    TestLoop::runUntilIdle();
    EXPECT_FALSE(area("order")->cannotLoad());
    EXPECT_TRUE(area("order")->isAnimating());
    Testing::SimEnvironment::sim().control("push/refuse", "{\"ms\":600000}");
    makeSiteConnections();
    Testing::pumpUntil([&] { return feeds.isSiteFailing("cn"); });
    TestLoop::runUntilIdle();
    EXPECT_TRUE(area("order")->cannotLoad());
    EXPECT_TRUE(area("trade")->cannotLoad());
    EXPECT_FALSE(area("order")->isAnimating());
    Testing::SimEnvironment::sim().control("push/refuse", "{\"ms\":0}");
    Testing::pumpUntil([&] { return itemsOf("order") > 0; });
    TestLoop::runUntilIdle();
    EXPECT_FALSE(feeds.isSiteFailing("cn"));
    EXPECT_FALSE(area("order")->cannotLoad());
    savePicture("chart-loaded-again.png");
}

// The network was gone long enough for the K-line retries to wait a minute each (no request
// can go through, the sites' links are refused). When it is back the depth fills as soon as
// the link opens, and the chart with it: not when its minute is out, still saying that it
// retries. The clock does not move on here: the chart fills on the link's opening alone.
TEST_F(ChartFeedTest, TheChartFillsAsSoonAsTheNetworkIsBackNotAtItsNextRetryAMinuteOn) {
    // A coin whose bars no earlier test loaded: those would be polled for, not loaded.
    const std::string coin = "cn.LTC";
    NData::FrameManager::getInstance()->getFrame(kFrame)->setCoinKey(coin);
    Testing::SimEnvironment::sim().control("push/refuse", "{\"ms\":600000}");
    makeSiteConnections();
    API::HttpsExchange::setSettings(untrusted);
    openPanel();
    auto adapter = std::static_pointer_cast<API::OHLCDataRESTAdapter>(kLines->getAdapter(coin));
    ASSERT_TRUE(adapter);
    // Six failures: the retry that waits is the one a minute away.
    for (int i = 0; i < 10 && adapter->getFailedLoads() < 6; ++i) {
        Testing::pumpUntil([&] { return adapter->isWaitingToRetry(); });
        if (adapter->getFailedLoads() >= 6) break;
        TestLoop::advance(API::OHLCDataRESTAdapter::kMaxRetryMs);
    }
    ASSERT_GE(adapter->getFailedLoads(), 6u);
    NData::MarketFeeds& feeds = NData::MarketFeeds::instance();
    Testing::pumpUntil([&] { return feeds.isSiteFailing("cn"); });
    TestLoop::runUntilIdle();
    ASSERT_TRUE(area("k0")->cannotLoad());
    ASSERT_TRUE(area("order")->cannotLoad());

    API::HttpsExchange::setSettings(trusted);
    Testing::SimEnvironment::sim().control("push/refuse", "{\"ms\":0}");
    Testing::pumpUntil([&] { return itemsOf("order") > 0; });
    Testing::pumpUntil([&] { return itemsOf("k0") > 100; });
    TestLoop::runUntilIdle();
    EXPECT_FALSE(feeds.areKLinesFailing(coin));
    EXPECT_FALSE(area("k0")->cannotLoad());
    EXPECT_FALSE(area("k0")->isAnimating());
    savePicture("chart-back-with-the-network.png");
}
