// The activity banner against the loopback exchange: the first advertisement with a link and
// a picture is stored and its picture fetched; the picture that was there stays when the new
// one cannot be had.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FileUtil.h"
#include "core/TaskManager.h"
#include "store/PropertyManager.h"
#include "tasks/ActivityTask.h"
#include "tasks/DownloadTask.h"
#include "tests/support/NetTestSupport.h"

using namespace Velmor;
using namespace Velmor::Testing;
using TASK::ActivityImageTask;
using TASK::ActivityTask;

namespace {

class ActivityTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSim();
        properties = NData::PropertyManager::getInstance();
        properties->setString("activity_url", "");
        properties->setString("activity_image", "");
        codes.clear();
        watch = properties->changeListeners.subscribe([this](int code) { codes.push_back(code); });
        picture = ActivityImageTask::imageFilePath();
    }

    // Runs one banner request and waits for it and for the picture it asked for.
    std::shared_ptr<ActivityTask> runActivity() {
        auto task = std::make_shared<ActivityTask>();
        OS::TaskManager::getInstance()->addTask(task);
        pumpUntil([&] { return task->getState() >= OS::TASK_SUCCEEDED && !TASK::DownloadTask::isDownloading(picture); });
        drainLoop();
        return task;
    }

    void answerAdvertisements(const std::string& json) {
        script("api/getAdvertisementList.do", "{\"json\":" + json + "}");
    }

    NData::PropertyManager* properties = nullptr;
    std::vector<int> codes;
    OS::Subscription watch;
    std::string picture;
};

}  // namespace

TEST_F(ActivityTaskTest, TheOfferedBannerIsStoredAndItsPictureFetched) {
    auto task = runActivity();
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(properties->getString("activity_url"), simUrl("activity"));
    EXPECT_EQ(properties->getString("activity_image"), picture);
    EXPECT_EQ(picture, Util::nativePath(Util::getAppDataDirectory()) + "/image/activity.jpg");
    EXPECT_EQ(readFile(picture).substr(1, 3), "PNG") << "the exchange's banner";
    EXPECT_EQ(codes, std::vector<int>{NData::kActivityImageSet});
    const auto seen = seenRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "api/getAdvertisementList.do");
    EXPECT_EQ(seen[1].path, "activity.jpg");
}

TEST_F(ActivityTaskTest, AnswersDecideWhatIsStoredAndFetched) {
    serveFile("p2.png", "SECOND");
    struct Case {
        const char* what;
        std::string json;
        OS::TaskState state;
        std::string url;    // activity_url afterwards
        bool fetched;       // the picture came and activity_image names it
    };
    const Case cases[] = {
        {"the first element with both url and imagePath",
         R"({"result":true,"advertisementList":[{"url":"u1"},{"url":"u2","imagePath":")" + simUrl("p2.png") + "\"}]}",
         OS::TASK_SUCCEEDED, "u2", true},
        {"an empty list", R"({"result":true,"advertisementList":[]})", OS::TASK_SUCCEEDED, "", false},
        {"no result", R"({"advertisementList":[{"url":"u","imagePath":"p"}]})", OS::TASK_FAILED, "", false},
        {"a refusal", R"({"result":false,"errorCode":10000})", OS::TASK_FAILED, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        properties->setString("activity_url", "");
        properties->setString("activity_image", "");
        writeFile(picture, "OLD");
        answerAdvertisements(c.json);
        auto task = runActivity();
        EXPECT_EQ(task->getState(), c.state);
        EXPECT_EQ(properties->getString("activity_url"), c.url);
        EXPECT_EQ(properties->getString("activity_image"), c.fetched ? picture : "");
        EXPECT_EQ(readFile(picture), c.fetched ? "SECOND" : "OLD");
    }
}

// The picture comes only from https on a site host, as the installer does, and a banner that
// is far too large for a picture is not kept.
TEST_F(ActivityTaskTest, APictureFromElsewhereOrTooLargeIsNotFetched) {
    const std::string offers[] = {
        simUrl("p2.png", "127.0.0.1"),                // not a site host
        "http" + simUrl("p2.png").substr(5),           // not https
        "https://user@" + simUrl("p2.png").substr(8),  // another host than it seems
        simUrl("huge.png"),                            // larger than any banner
    };
    for (const std::string& offer : offers) {
        SCOPED_TRACE(offer);
        resetSim();
        serveFile("p2.png", "SECOND");
        serveFile("huge.png", std::string(ActivityImageTask::kMaxImageBytes + 1, 'x'));
        writeFile(picture, "OLD");
        properties->setString("activity_image", "");
        answerAdvertisements(R"({"result":true,"advertisementList":[{"url":"u","imagePath":")" + offer + "\"}]}");
        auto task = runActivity();
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        EXPECT_EQ(readFile(picture), "OLD");
        EXPECT_EQ(properties->getString("activity_image"), "");
        // A picture from elsewhere is not even asked for.
        for (const auto& r : seenRequests()) EXPECT_NE(r.path, "p2.png");
    }
}

// The server names a picture it then cannot give: the old picture stays on disk and the
// setting keeps naming it.
TEST_F(ActivityTaskTest, APictureThatCannotBeFetchedKeepsTheOldOne) {
    writeFile(picture, "OLD");
    properties->setString("activity_image", picture);
    codes.clear();
    script("activity.jpg", R"({"status":404,"body":"missing"})");
    auto task = runActivity();
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED) << "the banner request itself went well";
    EXPECT_EQ(readFile(picture), "OLD");
    EXPECT_EQ(properties->getString("activity_image"), picture);
    EXPECT_TRUE(codes.empty()) << "no new picture is announced";
}

TEST_F(ActivityTaskTest, OneBannerRequestAtATime) {
    auto first = std::make_shared<ActivityTask>();
    auto second = std::make_shared<ActivityTask>();
    OS::TaskManager::getInstance()->addTask(first);
    OS::TaskManager::getInstance()->addTask(second);
    EXPECT_EQ(second->getState(), OS::TASK_CREATED) << "dropped as a duplicate";
    pumpUntil([&] { return first->getState() >= OS::TASK_SUCCEEDED && !TASK::DownloadTask::isDownloading(picture); });
    drainLoop();
}
