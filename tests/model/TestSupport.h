#pragma once
// Shared helpers of the model suites: JSON payloads, a recording double of the push
// channels, settings that tests change and put back.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "model/FuturesCoinSymbol.h"
#include "model/MarketChannels.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

namespace ModelTest {

inline rapidjson::Document json(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

// A pushed contract list. Contract ids: 4 characters, the contract code (4), one more, the
// market code (2); the key of "2014092603401" is "com.BTC0926".
inline Velmor::NData::FuturesCoinSymbol contracts(
    std::initializer_list<std::pair<const char*, const char*>> items) {
    Velmor::NData::FuturesCoinSymbol list;
    for (const auto& it : items) {
        Velmor::NData::FuturesCoinSymbolItem item;
        EXPECT_TRUE(item.assign(it.first, it.second));
        list.add(item);
    }
    return list;
}

// Records what the model asks of the push channels.
struct RecordingChannels : Velmor::NData::MarketChannels {
    std::vector<std::string> calls;
    void subscribe(const std::string& key) override { calls.push_back("+" + key); }
    void unsubscribe(const std::string& key) override { calls.push_back("-" + key); }
    void forgetStream(const std::string& key) override { calls.push_back("~" + key); }
};

// Sets display settings for one test and restores the defaults after it.
struct Settings {
    Settings() { reset(); }
    ~Settings() { reset(); }
    static void reset() {
        auto* p = Velmor::NData::PropertyManager::getInstance();
        p->setDouble("usdCnyRate", 1.0);
        p->setInt64("showCurrencyType", 0);
        p->setInt64("showContractType", 0);
        Velmor::Platform::TestLoop::runUntilIdle();
    }
    void rate(double r) { Velmor::NData::PropertyManager::getInstance()->setDouble("usdCnyRate", r); }
    void currency(int v) {
        Velmor::NData::PropertyManager::getInstance()->setInt64("showCurrencyType", v);
    }
    void contracts(int v) {
        Velmor::NData::PropertyManager::getInstance()->setInt64("showContractType", v);
    }
};

}  // namespace ModelTest
