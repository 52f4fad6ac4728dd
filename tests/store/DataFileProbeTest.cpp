// Whether another program holds a data file, as the start-up asks before it reads one: every
// lock that would keep the run's saves out counts, a reader's in the middle of its transaction
// too (a backup tool copying the file lets the program read it but refuses every commit).

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/MessageLoopClock.h"
#include "store/DataFileProbe.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/HeldLock.h"

using namespace Velmor;
using namespace Velmor::StoreTest;
using Velmor::Testing::HeldLock;
using Velmor::Testing::LockKind;

namespace {

TEST(DataFileProbe, EveryLockThatKeepsSavesOutCountsAndTheLookChangesNothing) {
    Platform::MessageLoopClock::useVirtualTime();
    resetDataFolder();
    const std::string file = dataFile("myPA.db");
    {
        RawDb seed(file);
        seed.exec("CREATE TABLE t_priceAlert (id Integer); INSERT INTO t_priceAlert VALUES (7);");
    }
    const auto size = std::filesystem::file_size(file);
    EXPECT_FALSE(DB::dataFileInUse(file)) << "free";
    for (const LockKind kind : {LockKind::Reader, LockKind::Immediate, LockKind::Exclusive}) {
        HeldLock other(file, kind);
        EXPECT_TRUE(DB::dataFileInUse(file)) << Testing::lockName(kind);
        other.release();
        EXPECT_FALSE(DB::dataFileInUse(file)) << "let go after " << Testing::lockName(kind);
    }
    EXPECT_FALSE(DB::dataFileInUse(dataFile("absent.db"))) << "a missing file is for its load to make";
    EXPECT_FALSE(std::filesystem::exists(dataFile("absent.db"))) << "and the look does not make it";
    EXPECT_EQ(size, std::filesystem::file_size(file));
    EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << "no journal left behind";
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"7"}}), RawDb(file).rows("select id from t_priceAlert"));
}

}  // namespace
