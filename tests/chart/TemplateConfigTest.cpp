// Template configurations and their store: the text format, the damaged texts a file can
// hold, saving on the serial executor, and the last save at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chart/CTemplateConfig.h"
#include "chart/SaveKeyTask.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TemplateConfigText.h"
#include "chart/TemplateWriter.h"
#include "core/StaticExecutors.h"
#include "core/TaskManager.h"
#include "store/AppKeyStore.h"
#include "store/PendingSaves.h"
#include "store/SaveRetry.h"
#include "tests/support/HeldLock.h"
#include "tests/support/LoopFixture.h"
#include "tests/support/RawDb.h"
#include "tests/support/TestHome.h"
#include "tests/support/VirtualSleepVfs.h"

using namespace Velmor;
using Chart::CTemplateConfig;
using Chart::TemplateConfigRegistry;

namespace {

const char kDefaultStart[] =
    "TEMPLATE_CONFIG;4;0;1,k0,1,.15m,1,k0,MA,0,1,k0,2,1,k0,9,VOLUME,MACD,KDJ,STOCHRSI,RSI,DMI,OBV,BOLL,SAR,0,1,k0,-1,;"
    "2,k0,k1,2,.15m,.01h,2,k0,MA,k1,MA,0,2,k0,2,k1,2,2,k0,9,VOLUME,MACD,KDJ,STOCHRSI,RSI,DMI,OBV,BOLL,SAR,k1,9,"
    "VOLUME,MACD,KDJ,STOCHRSI,RSI,DMI,OBV,BOLL,SAR,0,2,k0,-1,k1,-1,;";

class TemplateTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        std::filesystem::create_directories(Testing::testHome() + "/data");
        std::remove(path().c_str());
        store = std::make_unique<DB::AppKeyStore>();
        store->setDataPath(path());
    }
    void TearDown() override {
        settle();
        store.reset();
        LoopTest::TearDown();
    }
    static std::string path() { return Testing::dataFilePath("chart-config.db"); }

    // Runs the loop until the registry has no save running or waiting (the write itself
    // happens on the serial executor's thread).
    void settle(TemplateConfigRegistry* r = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            Platform::TestLoop::runUntilIdle();
            const bool busy = r && (r->isSaving() || (r->pendingSaves() > 0 && !failedOnce));
            if (!busy && OS::TaskManager::getInstance()->getTasks().size() == 0) return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the template save never ended";
            if (r) r->writer().waitIdle(50);
            std::this_thread::yield();
        }
    }
    // What the file holds for a slot, read the way a later run would.
    std::string fileValue(int slot) {
        return Testing::RawDb(path()).scalar("select keyvalue from appkey where key='" +
                                          TemplateConfigRegistry::templateConfigKey(slot) + "'");
    }
    void putText(int slot, const std::string& text) { store->setValue(TemplateConfigRegistry::templateConfigKey(slot), "", text); }

    std::unique_ptr<DB::AppKeyStore> store;
    bool failedOnce = false;
};

TEST_F(TemplateTest, KeysAndLookupsOutsideTheSlots) {
    EXPECT_EQ("TEMPLATE_CONFIG", TemplateConfigRegistry::templateConfigKey(0));
    EXPECT_EQ("TEMPLATE_CONFIG_5", TemplateConfigRegistry::templateConfigKey(5));
    TemplateConfigRegistry r(*store);
    EXPECT_EQ(nullptr, r.getConfig(6, 0));
    EXPECT_EQ(nullptr, r.getConfig(0, 6));
    EXPECT_EQ(nullptr, r.getConfig(-1, 0));
    EXPECT_THROW(r.getActiveConfig(6), OS::Exception);
    EXPECT_THROW(r.getActiveConfig(-1), OS::Exception);
    ASSERT_NE(nullptr, r.getActiveConfig(5));
}

TEST_F(TemplateTest, DefaultsAndTheirText) {
    TemplateConfigRegistry r(*store);
    const std::string text = r.serialize(0);
    EXPECT_EQ(0u, text.find(kDefaultStart)) << text;
    EXPECT_EQ(1261u, text.size());
    const CTemplateConfig* quad = r.getConfig(0, 5);
    EXPECT_EQ((std::vector<std::string>{".15m", ".30m", ".01h", ".01d"}), quad->periods);
    EXPECT_EQ(".01d", r.getConfig(0, 3)->getPeriod("k0"));
    EXPECT_EQ(".01d", r.getConfig(0, 4)->getPeriod("k2"));
}

TEST_F(TemplateTest, ReadingPanesTheLayoutDoesNotHave) {
    TemplateConfigRegistry r(*store);
    CTemplateConfig* c = r.getConfig(0, 0);
    struct Case {
        std::string pane;
        int index;
        std::string expected;
    };
    for (const Case& k : {Case{"k0", 0, "VOLUME"}, Case{"k0", 8, "SAR"}, Case{"k0", 9, "NONE"},
                          Case{"k0", -1, "NONE"}, Case{"k7", 0, "NONE"}})
        EXPECT_EQ(k.expected, c->getIndicatorAt(k.pane, k.index)) << k.pane << " " << k.index;
    EXPECT_EQ(-1, c->getIndicatorCount("k1"));
    EXPECT_EQ(-1, c->getZoom("k1"));
    EXPECT_EQ("NONE", c->getMainIndicator("k1"));
    EXPECT_EQ("", c->getPeriod("k1"));
    // A short list (only another program writes one) reads NONE past its end.
    c->subChartIndicators["k0"].resize(3);
    EXPECT_EQ("NONE", c->getIndicatorAt("k0", 5));
}

TEST_F(TemplateTest, RememberingAndCompletingParameterSets) {
    TemplateConfigRegistry r(*store);
    r.getSlot(0)->savingHeld = true;
    CTemplateConfig* c = r.getConfig(0, 0);
    c->mainIndicatorKeys["k0"] = {"EMA(5:10:20:60)", "MA(5:10:20:60)"};
    c->rememberMainIndicator("k0", "MA(5:10:30:60)");
    EXPECT_EQ((std::vector<std::string>{"EMA(5:10:20:60)", "MA(5:10:30:60)"}), c->mainIndicatorKeys["k0"]);
    c->rememberSubIndicator("k0", "SAR");
    c->rememberSubIndicator("k0", "SAR");
    EXPECT_EQ((std::vector<std::string>{"SAR", "SAR"}), c->subChartIndicatorKeys["k0"]);

    c->mainIndicatorKeys["k0"] = {"MACD(12:26:9)", "MA(5:10:20:60)"};
    std::string name = "MA";
    c->resolveMainIndicator("k0", name);
    EXPECT_EQ("MACD(12:26:9)", name);  // matched by prefix only
    name = "MA(1:2)";
    c->resolveMainIndicator("k0", name);
    EXPECT_EQ("MA(1:2)", name);
    name = "KDJ";
    c->resolveMainIndicator("k1", name);
    EXPECT_EQ("KDJ", name);
    // Setters of panes without entries do nothing.
    c->setZoom("k3", 7);
    c->setMainIndicator("k3", "EMA");
    EXPECT_EQ(0u, c->zooms.count("k3"));
    EXPECT_EQ(0u, c->mainIndicators.count("k3"));
}

// Every layout's configuration with every field changed comes back as it was written.
TEST_F(TemplateTest, RoundTripsOfEveryLayout) {
    TemplateConfigRegistry written(*store);
    for (int layout = 0; layout < 6; ++layout) {
        written.getSlot(2)->savingHeld = true;
        CTemplateConfig* c = written.getConfig(2, layout);
        for (size_t i = 0; i < c->panes.size(); ++i) {
            const std::string& pane = c->panes[i];
            c->periods[i] = i % 2 ? ".01w" : ".03m";
            c->mainIndicators[pane] = layout % 2 ? "NONE" : "EMA(7:14:21:28)";
            c->mainIndicatorKeys[pane] = {"BOLL(20)", "MA(5:10:30:60)"};
            c->subChartCounts[pane] = static_cast<int>(i) + layout;
            c->subChartIndicators[pane] = {"MACD(10:20:5)", "RSI", "KDJ", "CCI", "WR", "DMA", "TRIX", "OBV", "VR"};
            c->subChartIndicatorKeys[pane] = {"KDJ(9:3:3)"};
            c->zooms[pane] = layout * 3 - 1;
        }
    }
    for (int layout = 0; layout < 6; ++layout) {
        written.getSlot(2)->activeLayout = layout;
        const std::string text = written.serialize(2);
        TemplateConfigRegistry read(*store);
        std::string why;
        ASSERT_TRUE(read.parse(text, 2, &why)) << why << "\n" << text;
        EXPECT_EQ(layout, read.getSlot(2)->activeLayout);
        EXPECT_EQ(text, read.serialize(2));
        EXPECT_EQ("MACD(10:20:5)", read.getConfig(2, layout)->getIndicatorAt("k0", 0));
    }
}

// The store reads texts over the storage of earlier reads: a text read after others (one
// that failed half way among them) holds exactly what it says, nothing of the texts before.
TEST_F(TemplateTest, ReadingAgainHoldsOnlyWhatTheLastTextSays) {
    TemplateConfigRegistry full(*store), plain(*store), reader(*store);
    full.getSlot(1)->savingHeld = plain.getSlot(1)->savingHeld = reader.getSlot(1)->savingHeld = true;
    for (CTemplateConfig& c : full.getSlot(1)->configs)
        for (const std::string& pane : c.panes) {
            c.mainIndicatorKeys[pane] = {"BOLL(20)", "MA(5:10:30:60)", "EMA(5:10:20:60)"};
            c.subChartIndicatorKeys[pane] = {"KDJ(9:3:3)", "RSI(6:12:24)"};
            c.mainIndicators["k9"] = "MA";  // a pane the layout does not show
        }
    const std::string rich = full.serialize(1);
    const std::string bare = plain.serialize(1);
    std::string broken = rich;
    broken.replace(broken.find(";1,k0,1,.15m"), 12, ";1,k0,1,.99x");  // the first layout's period
    for (const std::string& text : {rich, broken, rich, bare}) reader.parse(text, 1);
    EXPECT_EQ(bare, reader.serialize(1));
    reader.parse(broken, 1);
    EXPECT_EQ(bare, reader.serialize(1));  // a failed read changes nothing
    reader.parse(rich, 1);
    EXPECT_EQ(rich, reader.serialize(1));
}

TEST_F(TemplateTest, OlderVersionsKeepWhatTheyDoNotCarry) {
    TemplateConfigRegistry r(*store);
    // Version 1: panes, periods, counts, names; the later five names follow the stored ones.
    std::string v1 = "TEMPLATE_CONFIG;1;0;1,k0,1,.30m,1,k0,3,1,k0,4,VOLUME,MACD,KDJ,STOCHRSI,";
    for (const char* c : {"2,k0,k1,2,.15m,.01h,0,0,", "2,k0,k1,2,.15m,.01h,0,0,",
                          "3,k0,k1,k2,3,.01d,.15m,.01h,0,0,", "3,k0,k1,k2,3,.15m,.01h,.01d,0,0,",
                          "4,k0,k1,k2,k3,4,.15m,.30m,.01h,.01d,0,0,"})
        v1 += std::string(";") + c;
    std::string why;
    ASSERT_TRUE(r.parse(v1, 1, &why)) << why;
    const CTemplateConfig* c = r.getConfig(1, 0);
    EXPECT_EQ(".30m", c->getPeriod("k0"));
    EXPECT_EQ(3, c->getIndicatorCount("k0"));
    EXPECT_EQ((std::vector<std::string>{"VOLUME", "MACD", "KDJ", "STOCHRSI", "RSI", "DMI", "OBV", "BOLL", "SAR"}),
              c->subChartIndicators.at("k0"));
    EXPECT_EQ("MA", c->getMainIndicator("k0"));  // not carried: the class default stays
    EXPECT_EQ(-1, c->getZoom("k0"));

    // Version 3, written back as version 4 with empty parameter lists.
    TemplateConfigRegistry v4(*store);
    std::string v3 = v4.serialize(3);
    v3.replace(0, std::string("TEMPLATE_CONFIG;4").size(), "TEMPLATE_CONFIG;3");
    for (const char* emptyKeys : {",0,1,k0,2,", ",0,2,k0,2,", ",0,3,k0,2,", ",0,4,k0,2,"}) {
        std::string from(emptyKeys), to(emptyKeys + 2);
        for (size_t at; (at = v3.find(from)) != std::string::npos;) v3.replace(at, from.size(), "," + to);
    }
    for (const char* emptySub : {",SAR,0,1,k0,-1,", ",SAR,0,2,k0,-1,", ",SAR,0,3,k0,-1,", ",SAR,0,4,k0,-1,"}) {
        std::string from(emptySub);
        std::string to = ",SAR," + from.substr(7);
        for (size_t at; (at = v3.find(from)) != std::string::npos;) v3.replace(at, from.size(), to);
    }
    ASSERT_TRUE(r.parse(v3, 4, &why)) << why << "\n" << v3;
    EXPECT_EQ(v4.serialize(3), r.serialize(4));
}

// Texts a file may hold that this program did not write: each is refused as a whole or
// read with its numbers brought into range, and nothing crashes or hangs.
TEST_F(TemplateTest, DamagedTexts) {
    TemplateConfigRegistry defaults(*store);
    const std::string good = defaults.serialize(0);
    std::string junk(10 * 1024 * 1024, 'x');
    for (size_t i = 0; i < junk.size(); i += 3) junk[i] = (i / 3) % 5 == 0 ? ';' : ',';
    std::string manyPieces = "TEMPLATE_CONFIG;4;0";
    manyPieces.reserve(10 * 1024 * 1024);
    while (manyPieces.size() < 10 * 1024 * 1024) manyPieces += ";1";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::vector<Case> refused = {
        {"truncated", good.substr(0, good.size() / 2), "six layouts"},
        {"truncated inside a list", good.substr(0, good.size() - 20), ""},
        {"newer version", "TEMPLATE_CONFIG;5" + good.substr(17), "newer version (5)"},
        {"version zero", "TEMPLATE_CONFIG;0" + good.substr(17), "version"},
        {"version not a number", "TEMPLATE_CONFIG;4x" + good.substr(17), "version"},
        {"wrong header", "TEMPLATE_CONFIG_X" + good.substr(15), "not a template text"},
        {"five layouts", good.substr(0, good.rfind(';')), "six layouts"},
        {"seven layouts", good + ";" + good.substr(good.rfind(';') + 1), "more layouts"},
        {"huge count", "TEMPLATE_CONFIG;4;0;999999999," + good.substr(21), "out of range"},
        {"count past the end", "TEMPLATE_CONFIG;4;0;1,k0,1,.15m,1,k0,MA,0,1,k0,2,1,k0,9,VOLUME" + good.substr(good.find(';', 22)),
         ""},
        {"a count that is not a number", "TEMPLATE_CONFIG;4;0;1x,k0" + good.substr(good.find(",1,.15m")), "not a number"},
        {"a pane the layout has not", "TEMPLATE_CONFIG;4;0;1,k7,1,.15m" + good.substr(good.find(",1,k0,MA")), "panes"},
        {"an unknown period", "TEMPLATE_CONFIG;4;0;1,k0,1,.17m" + good.substr(good.find(",1,k0,MA")), "period"},
        {"10 MB of junk", junk, ""},
        {"10 MB of pieces", manyPieces, "more layouts"},
        {"empty pieces only", ";;;,,,;", "not a template text"},
    };
    for (const Case& k : refused) {
        TemplateConfigRegistry r(*store);
        r.getSlot(1)->activeLayout = 2;
        const std::string before = r.serialize(1);
        std::string why;
        EXPECT_FALSE(r.parse(k.text, 1, &why)) << k.what;
        EXPECT_NE(std::string::npos, why.find(k.reason)) << k.what << ": " << why;
        EXPECT_EQ(before, r.serialize(1)) << k.what << " changed the slot";
    }

    // Numbers out of range are brought into range; the rest of the text is kept.
    std::string text = good;
    text.replace(text.find("0,1,k0,2,"), 2, "1,k0,2,MACD(900:26:9),BOGUS(3),");
    text.replace(text.find(";0;"), 3, ";9;");                         // layout 9: the first layout
    text.replace(text.find("1,k0,2,1,k0,9"), 13, "1,k0,12,1,k0,9");  // 12 sub-charts: nine
    text.replace(text.find("1,k0,-1,"), 8, "1,k0,99,");               // zoom 99: 16
    text.replace(text.find("2,k0,-1,"), 8, "2,k0,-7,");               // zoom -7: unset
    TemplateConfigRegistry r(*store);
    std::string why;
    ASSERT_TRUE(r.parse(text, 0, &why)) << why << "\n" << text;
    EXPECT_EQ(0, r.getSlot(0)->activeLayout);
    EXPECT_EQ(9, r.getConfig(0, 0)->getIndicatorCount("k0"));
    EXPECT_EQ(16, r.getConfig(0, 0)->getZoom("k0"));
    EXPECT_EQ(-1, r.getConfig(0, 1)->getZoom("k0"));
    // A remembered parameter set keeps its parameters in their ranges; an unknown name goes.
    ASSERT_EQ(1u, r.getConfig(0, 0)->mainIndicatorKeys.at("k0").size());
    const std::string kept = r.getConfig(0, 0)->mainIndicatorKeys.at("k0")[0];
    EXPECT_EQ("MACD(200:26:9)", kept) << kept;
}

TEST_F(TemplateTest, AFileWithoutTemplatesGetsTheDefaultsWritten) {
    TemplateConfigRegistry r(*store);
    EXPECT_FALSE(r.load());
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(r.serialize(slot), fileValue(slot));
        EXPECT_EQ(0, r.getSlot(slot)->activeLayout);
    }
    TemplateConfigRegistry again(*store);
    EXPECT_TRUE(again.load());
}

// A damaged slot starts from the defaults; the others keep what they hold; stderr names it
// once; a newer program's text stays in the file.
TEST_F(TemplateTest, OneUnreadableSlotDoesNotResetTheOthers) {
    TemplateConfigRegistry source(*store);
    for (int slot = 0; slot < 6; ++slot) {
        source.getSlot(slot)->savingHeld = true;
        source.getSlot(slot)->activeLayout = slot;
        source.getConfig(slot, slot)->zooms["k0"] = 10 + slot;
        putText(slot, source.serialize(slot));
    }
    putText(3, "TEMPLATE_CONFIG;4;1;garbage");
    const std::string newer = "TEMPLATE_CONFIG;5;2;whatever comes later";
    putText(4, newer);
    TemplateConfigRegistry r(*store);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(r.load());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("frame3")) << said;
    EXPECT_NE(std::string::npos, said.find("frame4: it was written by a newer version (5)")) << said;
    EXPECT_EQ(std::string::npos, said.find("frame0")) << said;
    for (int slot : {0, 1, 2, 5}) {
        EXPECT_EQ(slot, r.getSlot(slot)->activeLayout);
        EXPECT_EQ(10 + slot, r.getConfig(slot, slot)->getZoom("k0"));
    }
    EXPECT_EQ(0, r.getSlot(3)->activeLayout);
    EXPECT_EQ(-1, r.getConfig(3, 3)->getZoom("k0"));
    EXPECT_EQ(r.serialize(3), fileValue(3));  // the damaged text is replaced
    EXPECT_EQ(newer, fileValue(4));           // the newer one waits for a change
}

// A backup or sync tool holding config.db while the program starts: the templates it holds are
// not known, so the frames start from the defaults in memory, and neither those defaults nor a
// change made in the run are written over the trader's saved texts once the file is let go.
// The key store waits for the file once, briefly, instead of once per frame.
TEST_F(TemplateTest, AFileHeldByAnotherProgramAtStartIsNeverOverwrittenWithTheDefaults) {
    TemplateConfigRegistry saved(*store);
    saved.getSlot(0)->savingHeld = true;
    saved.getSlot(0)->activeLayout = 3;
    saved.getConfig(0, 3)->zooms["k0"] = 7;
    putText(0, saved.serialize(0));
    putText(2, saved.serialize(0));
    const std::string slot0 = fileValue(0);
    store.reset();

    Testing::RawDb other(path());
    other.exec("BEGIN EXCLUSIVE;");
    // SQLite's busy waits of the load, counted rather than slept; the connections the load
    // opens are closed by its end.
    std::optional<Testing::VirtualSleepVfs> sqliteSleeps(std::in_place);
    store = std::make_unique<DB::AppKeyStore>();
    ::testing::internal::CaptureStderr();
    store->setDataPath(path());
    TemplateConfigRegistry r(*store);
    EXPECT_FALSE(r.load());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(sqliteSleeps->sleeps(), 1) << "the load did not meet the lock";
    // One short busy time-out (250 ms): not one per key, nor a long one.
    EXPECT_LE(sqliteSleeps->sleptMilliseconds(), 250) << "the held file was waited for more than once, or long";
    sqliteSleeps.reset();
    EXPECT_NE(std::string::npos, said.find("could not be read from the key store")) << said;
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_TRUE(r.isUnread(slot)) << slot;
        EXPECT_EQ(0, r.getSlot(slot)->activeLayout) << "the frame starts from the defaults";
    }
    r.setActiveLayout(0, 2);  // a change in the run
    settle(&r);
    r.flush();                // and the exit's last writes
    other.exec("COMMIT;");
    EXPECT_EQ(slot0, fileValue(0));
    EXPECT_EQ(slot0, fileValue(2));
    EXPECT_EQ("", fileValue(1)) << "no defaults were written for a frame that had none";
}

TEST_F(TemplateTest, SavesRunOnTheSerialExecutorAndTheLastChangeIsWritten) {
    TemplateConfigRegistry r(*store);
    r.load();
    // Zooming quickly: every level reaches the registry while the first save is in flight.
    CTemplateConfig* c = r.getActiveConfig(0);
    for (int level = 1; level <= 6; ++level) c->setZoom("k0", level);
    EXPECT_TRUE(r.isSaving());
    settle(&r);
    EXPECT_NE(std::this_thread::get_id(), r.writer().lastWriter());
    EXPECT_EQ(6, c->getZoom("k0"));
    EXPECT_EQ(r.serialize(0), fileValue(0));

    // Changes of several slots while a save runs: each slot's newest text is written.
    r.getConfig(1, 0)->setPeriod("k0", ".01h");
    r.setActiveLayout(2, 5);
    r.getConfig(1, 0)->setPeriod("k0", ".04h");
    r.setActiveLayout(2, 5);  // no change: no save
    settle(&r);
    EXPECT_EQ(r.serialize(1), fileValue(1));
    EXPECT_EQ(r.serialize(2), fileValue(2));
    EXPECT_NE(std::string::npos, fileValue(1).find(".04h"));
}

TEST_F(TemplateTest, AFailedWriteKeepsTheStoredTextAndIsWrittenAtExit) {
    TemplateConfigRegistry r(*store);
    r.load();
    const std::string stored = fileValue(0);
    Testing::RawDb(path()).exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON appkey BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    int failures = 0;
    auto sub = r.saveEnded.subscribe([&](int, bool saved) { failures += saved ? 0 : 1; });
    ::testing::internal::CaptureStderr();
    r.getActiveConfig(0)->setZoom("k0", 9);
    failedOnce = true;
    settle(&r);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, failures);
    EXPECT_NE(std::string::npos, said.find("TEMPLATE_CONFIG was not saved")) << said;
    EXPECT_EQ(stored, fileValue(0));
    EXPECT_EQ(1, r.pendingSaves());

    // At exit the file takes writes again: the text that failed is written then.
    Testing::RawDb(path()).exec("DROP TRIGGER refuse;");
    r.flush();
    EXPECT_EQ(0, r.pendingSaves());
    EXPECT_EQ(r.serialize(0), fileValue(0));
    EXPECT_EQ(std::this_thread::get_id(), r.writer().lastWriter());
}

// Another program holds config.db as a chart's templates change (a reader's transaction,
// BEGIN IMMEDIATE, BEGIN EXCLUSIVE; for 0.3, 1 and 5 s). The save on the serial executor does
// not wait for the lock: the store keeps the text and tries it again on the loop's clock, the
// file keeps what it held while it is held and is said to lag behind, and it takes the text
// as soon as it is free.
TEST_F(TemplateTest, ASaveMetByAnotherProgramsLockIsWrittenOnceTheFileIsFree) {
    // Until the executor's write has come back to the loop.
    auto saveEnded = [](TemplateConfigRegistry& r) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            Platform::TestLoop::runUntilIdle();
            if (!r.isSaving() && OS::TaskManager::getInstance()->getTasks().size() == 0) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            r.writer().waitIdle(50);
            std::this_thread::yield();
        }
    };
    int zoom = 20;
    for (const Testing::LockCase& lock : Testing::lockCases()) {
        SCOPED_TRACE(lock.name());
        TemplateConfigRegistry r(*store);
        r.load();
        settle(&r);
        const std::string before = fileValue(0);
        {
            Testing::HeldLock other(path(), lock.kind);
            other.releaseAfter(lock.holdMs);
            const uint64_t start = Platform::MessageLoopClock::now();
            ::testing::internal::CaptureStderr();
            r.getActiveConfig(0)->setZoom("k0", ++zoom);
            ASSERT_TRUE(saveEnded(r));
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(std::string::npos, said.find("TEMPLATE_CONFIG was not saved")) << said;
            EXPECT_EQ(1, r.unsavedSlots());
            EXPECT_EQ(1, DB::PendingSaves::instance().count("config.db"));
            // Tried again and again on the loop's clock while the file is held.
            for (uint64_t now = start; now - start < lock.holdMs - 1; now = Platform::MessageLoopClock::now()) {
                Platform::TestLoop::advance(std::min<uint64_t>(DB::SaveRetry::kRetryMs, lock.holdMs - 1 - (now - start)));
                ASSERT_TRUE(saveEnded(r));
                EXPECT_EQ(1, r.unsavedSlots()) << "not taken for written while the file is held";
            }
            ASSERT_TRUE(other.held());
            EXPECT_EQ((std::vector<std::vector<std::string>>{{before}}),
                      other.rows("select keyvalue from appkey where key='TEMPLATE_CONFIG'"));
            Platform::TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
            ASSERT_TRUE(saveEnded(r));
            EXPECT_FALSE(other.held());
            EXPECT_EQ(0, r.unsavedSlots()) << "written once the file is free";
            EXPECT_EQ(0, DB::PendingSaves::instance().count("config.db"));
        }
        EXPECT_EQ(r.serialize(0), fileValue(0));
        EXPECT_NE(std::string::npos, fileValue(0).find(",k0," + std::to_string(zoom) + ","));
    }
}

// Quitting right after a change: the save in flight and the ones waiting behind it reach the
// file before the key store's final commit.
TEST_F(TemplateTest, ASaveRacingWithExitIsFinishedBeforeTheFinalCommit) {
    TemplateConfigRegistry r(*store);
    r.load();
    r.getActiveConfig(0)->setZoom("k0", 3);
    r.getConfig(5, 0)->setPeriod("k0", ".12h");
    r.getActiveConfig(0)->setZoom("k0", 4);
    EXPECT_TRUE(r.isSaving());
    EXPECT_EQ(2, r.pendingSaves());
    r.flush();
    store->close();  // the final commit
    EXPECT_EQ(r.serialize(0), fileValue(0));
    EXPECT_EQ(r.serialize(5), fileValue(5));
    settle(&r);  // the job's end still arrives on the loop, harmlessly
}

// Another program holds config.db from a change to the end of the run. The change's save is
// refused and tried again on the loop's clock; the end comes while the retry's save is in
// flight: its write has been refused on the executor but the loop has not heard of it, so its
// text is held by that save alone. It still gets the last try, which waits a little for the
// lock: written when the other program lets go during that wait, else named on stderr; and
// the retry's end, arriving afterwards, changes nothing of that.
TEST_F(TemplateTest, AChangeWhoseRetryIsInFlightAtTheEndGetsTheLastTry) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go during the last wait" : "held to the end");
        // Connections opened from here on sleep on the layer's clock, not the machine's.
        store->close();
        Testing::HeldLock* holder = nullptr;
        std::atomic<bool> atTheEnd{false};
        const std::thread::id uiThread = std::this_thread::get_id();
        std::optional<Testing::VirtualSleepVfs> waits(std::in_place, [&] {
            // Only the last try waits, on this thread; the other program lets go then.
            if (atTheEnd && letGo && holder && std::this_thread::get_id() == uiThread) holder->release();
        });
        {
            TemplateConfigRegistry r(*store);
            r.load();
            settle(&r);
            const std::string before = fileValue(0);
            Testing::HeldLock other(path(), Testing::LockKind::Exclusive);
            holder = &other;
            r.getActiveConfig(0)->setZoom("k0", letGo ? 41 : 42);
            failedOnce = true;
            settle(&r);
            ASSERT_FALSE(r.isSaving());
            ASSERT_EQ(1, r.unsavedSlots()) << "the change's save was refused";

            // The executor is kept busy, so the retry's save is handed over and not yet run.
            std::promise<void> gate;
            std::shared_future<void> opened = gate.get_future().share();
            OS::getSerialExecutor().execute([opened] { opened.wait(); });
            Platform::TestLoop::advance(DB::SaveRetry::kRetryMs);
            ASSERT_TRUE(r.isSaving()) << "the retry's save is in flight";
            ASSERT_EQ(0, r.pendingSaves()) << "its text is held by the save in flight alone";
            // Its write runs and is refused; the loop does not turn again before the end.
            gate.set_value();

            ::testing::internal::CaptureStderr();
            atTheEnd = true;
            const int sleepsBefore = waits->sleepsOnMakingThread();
            r.flush();
            atTheEnd = false;
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_GE(waits->sleepsOnMakingThread(), sleepsBefore + 1) << "the last try waits for the lock";
            EXPECT_EQ(letGo, !other.held());
            EXPECT_EQ(!letGo, said.find("the chart templates of frame0 could not be written before the end") !=
                                  std::string::npos)
                << said;
            other.release();
            holder = nullptr;
            EXPECT_EQ(letGo ? r.serialize(0) : before, fileValue(0));
            EXPECT_EQ(letGo ? 0 : 1, r.unsavedSlots());
            EXPECT_EQ(letGo ? 0 : 1, r.pendingSaves()) << "what the last try could not write is kept";

            // The refused retry's end still arrives on the loop: it changes nothing of that.
            settle(&r);
            EXPECT_EQ(letGo ? 0 : 1, r.unsavedSlots());
            EXPECT_EQ(letGo ? r.serialize(0) : before, fileValue(0));
        }
        failedOnce = false;
        settle();
        store->close();
        waits.reset();
    }
}

TEST_F(TemplateTest, SaveKeyTasksAreDuplicatesOfEachOther) {
    auto writer = std::make_shared<Chart::TemplateWriter>(*store);
    auto a = std::make_shared<Chart::SaveKeyTask>("A", "1", writer);
    auto b = std::make_shared<Chart::SaveKeyTask>("B", "2", writer);
    EXPECT_TRUE(a->isDuplicateOf(b));
    EXPECT_FALSE(a->isDuplicateOf(std::shared_ptr<OS::Task>()));
    ASSERT_TRUE(OS::TaskManager::getInstance()->addTask(a));
    EXPECT_FALSE(OS::TaskManager::getInstance()->addTask(b));
    settle();
    EXPECT_EQ(OS::TASK_SUCCEEDED, a->getState());
    EXPECT_EQ(OS::TASK_CREATED, b->getState());
    EXPECT_EQ("1", store->getValue("A", ""));
}

}  // namespace
