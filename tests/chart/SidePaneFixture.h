#pragma once
// A chart fixture whose frames are registered with the frame manager and built with their
// side panes (depth chart and trade list), with helpers that publish depth snapshots and
// trades the way the push decoders do, and tell the chart through the managers' listeners.

#include <rapidjson/document.h>

#include <ostream>
#include <string>
#include <vector>

#include "chart/TemplateConfigRegistry.h"
#include "model/FrameManager.h"
#include "model/OrderBook.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistory.h"
#include "model/TradeHistoryItemList.h"
#include "model/TradeHistoryManager.h"
#include "tests/support/ChartFixture.h"

// Rectangles compare and print in test expectations.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace ChartTest {

class SidePaneFixture : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Chart::TemplateConfigRegistry* r = Chart::TemplateConfigRegistry::getInstance();
        for (int s = 0; s < 6; ++s) {
            *r->getSlot(s) = Chart::TemplateSlot(r, s);
            r->getSlot(s)->savingHeld = true;
        }
    }
    void TearDown() override {
        Chart::CChartManager::destroyInstance();
        for (const std::string& f : frames) NData::FrameManager::getInstance()->removeFrame(f);
        frames.clear();
        ChartFixture::TearDown();
    }

    // Registers the frame on a coin and builds its layout with both side panes (unless the
    // frame's flags hide them).
    std::shared_ptr<NData::Frame> frameOn(const std::string& frame, const std::string& coin) {
        std::shared_ptr<NData::Frame> f = NData::FrameManager::getInstance()->addFrame(frame, nullptr);
        f->coinKey = coin;
        frames.push_back(frame);
        return f;
    }
    void buildWithSides(int layout, const std::string& coin, const std::string& frame = "frame0") {
        static const int kPanes[6] = {1, 2, 2, 3, 3, 4};
        Chart::FrameLayoutKeys keys;
        keys.frame = frame;
        for (int i = 0; i < kPanes[layout]; ++i) keys.panes.emplace_back(frame + ".k" + std::to_string(i), coin + ".15m");
        keys.orderPane = frame + ".order";
        keys.orderKey = coin + ".orderBook";
        keys.tradePane = frame + ".trade";
        keys.tradeKey = coin + ".tradeHistory";
        ASSERT_TRUE(manager->buildLayout(layout, keys));
    }

    // A spot depth of `levels` per side around `mid` with prices `step` apart: asks in
    // descending price (the best last), bids descending (the best first); amounts 1.5, 2.5 ...
    static std::string spotDepth(int levels, double mid, double step, int asks = -1) {
        if (asks < 0) asks = levels;
        std::string out = "{\"sellDepthList\":[";
        for (int i = asks; i >= 1; --i) {
            out += "[\"" + number(mid + i * step) + "\",\"" + number(i + 0.5) + "\"]";
            if (i > 1) out += ",";
        }
        out += "],\"buyDepthList\":[";
        for (int i = 1; i <= levels; ++i) {
            out += "[\"" + number(mid - i * step) + "\",\"" + number(i + 0.5) + "\"]";
            if (i < levels) out += ",";
        }
        return out + "]}";
    }
    static std::string number(double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.4f", v);
        return b;
    }
    // Publishes a depth into the coin's book of that level and tells the listeners.
    void publishDepth(const std::string& coin, const std::string& level, const std::string& json) {
        NData::OrderBookManager* books = NData::OrderBookManager::getInstance();
        std::shared_ptr<NData::OrderBook> book = books->getOrderBook(coin, level);
        ASSERT_NE(nullptr, book) << coin << " " << level;
        rapidjson::Document d;
        d.Parse(json.c_str());
        ASSERT_FALSE(d.HasParseError());
        ASSERT_TRUE(book->publishSpotDepth(d));
        books->notifyChanged(book->getName());
    }
    // Publishes trades ([price, amount, time, side] texts, oldest first) for the coin.
    void publishTrades(const std::string& coin, const std::string& json, bool spot = true) {
        NData::TradeHistoryManager* histories = NData::TradeHistoryManager::getInstance();
        std::shared_ptr<NData::TradeHistory> history = histories->getTradeHistory(coin);
        ASSERT_NE(nullptr, history);
        rapidjson::Document d;
        d.Parse(json.c_str());
        ASSERT_FALSE(d.HasParseError());
        NData::TradeHistoryItemList list;
        list.addFromJson(d, history->isBtc, spot);
        ASSERT_TRUE(history->publishSnapshot(list));
        histories->notifyChanged(history->getName());
    }

    std::vector<std::string> frames;
};

}  // namespace ChartTest
