// The downloader against the loopback exchange: a file becomes the target only when it came
// whole with a success answer, over checked TLS and redirects kept on the site hosts, within
// its time limit; the file that was there stays otherwise; one download per target.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/Exception.h"
#include "rest/transport/HttpsExchange.h"
#include "rest/transport/TransportExceptions.h"
#include "tasks/DownloadTask.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/SimSites.h"
#include "tests/support/NetTestSupport.h"

using namespace Velmor;
using namespace Velmor::Testing;
using TASK::DownloadTask;

namespace {

// The listeners in startDownload write here through a reference, so an Outcome has to stay in
// place until its download has delivered. A succeeded of false means nothing until delivered is
// true.
struct Outcome {
    bool delivered = false;
    bool succeeded = false;
    std::shared_ptr<OS::Exception> failure;
    OS::Subscription onSuccess, onFailure;
};

// Starts a download and keeps what it delivers.
void startDownload(const std::string& url, const std::string& path, Outcome& out,
                   uint64_t maxBytes = DownloadTask::kDefaultMaxBytes) {
    // Both listeners are subscribed before execute runs, so an outcome delivered from inside that
    // call is recorded too. On success failure stays null; on failure succeeded stays false.
    auto* task = new DownloadTask(url, path, maxBytes);
    out.onSuccess = task->successListeners.subscribe([&out](DownloadTask&) { out.delivered = out.succeeded = true; });
    out.onFailure =
        task->failureListeners.subscribe([&out](DownloadTask&, const std::shared_ptr<OS::Exception>& e) {
            out.delivered = true;
            out.failure = e;
        });
    task->execute(0);
}

struct Result {
    bool succeeded = false;
    std::shared_ptr<OS::Exception> failure;
};

// Runs one download to its end: it starts the task, then pumps the loop until either listener has
// set delivered. Only the verdict and the exception are copied out; the subscriptions end with the
// local Outcome. If the pump came back without a delivery, the result would be neither a success
// nor carry a failure, which is why tests check failure for null before using it.
Result download(const std::string& url, const std::string& path,
                uint64_t maxBytes = DownloadTask::kDefaultMaxBytes) {
    Outcome out;
    startDownload(url, path, out, maxBytes);
    pumpUntil([&] { return out.delivered; });
    return {out.succeeded, out.failure};
}

// Each test gets a fresh folder and one target path in it; tests that need an old file there write
// it themselves.
class DownloadTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSim();
        folder = freshFolder("download");
        target = folder + "/activity.jpg";
    }
    // The transport settings are shared by the whole process and the time limit test shortens
    // them. Putting the usual ones back after each test keeps that short limit from reaching the
    // tests that follow.
    void TearDown() override { API::HttpsExchange::setSettings(simTransportSettings(SimEnvironment::sim())); }

    // No temporary file is ever left beside the target.
    void expectNoPartFiles() { EXPECT_TRUE(filesStartingWith(folder, "activity.jpg.part").empty()); }

    std::string folder;
    std::string target;
};

}  // namespace

TEST_F(DownloadTaskTest, AWholeAnswerBecomesTheFileAndNoCookieOrRefererIsSent) {
    // The body is 8 + 200000 + 3 = 200011 bytes, with a byte above 0x7F, line ends and control
    // bytes in it, so a text conversion or a lost tail would show in the comparison.
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200000, '\x01') + "end";
    serveFile("banner.png", bytes);
    writeFile(target, "the old picture");
    const Result out = download(simUrl("banner.png"), target);
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(readFile(target), bytes);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode; 0600 is read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's own file";
    expectNoPartFiles();
    const auto seen = seenRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "banner.png");
    EXPECT_EQ(seen[0].cookie, "");
    EXPECT_EQ(seen[0].referer, "");
}

// Whatever goes wrong, the picture that was there stays as it was and nothing is left behind.
TEST_F(DownloadTaskTest, AFailedTransferLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        std::string scriptJson;
        int failureClass;
    };
    // The first two cases are complete answers with an error status, the last two fail at the
    // connection. The cut case sends 5 of its 16 bytes, so a partial body must not reach the
    // target.
    const Case cases[] = {
        {"an error page", R"({"status":404,"body":"<html>not found</html>"})", API::HttpResponseException::classId},
        {"a server error", R"({"status":500,"body":"oops"})", API::HttpResponseException::classId},
        {"a transfer that breaks off", R"({"body":"0123456789abcdef","cutAfter":5})", API::ConnectionException::classId},
        {"a dropped connection", R"({"close":true})", API::ConnectionException::classId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that a case which wrongly replaced the file cannot affect
        // the next one.
        writeFile(target, "the old picture");
        script("banner.png", c.scriptJson);
        const Result out = download(simUrl("banner.png"), target);
        EXPECT_FALSE(out.succeeded);
        ASSERT_NE(out.failure, nullptr);
        EXPECT_TRUE(out.failure->isInstanceOf(c.failureClass));
        EXPECT_EQ(readFile(target), "the old picture");
        expectNoPartFiles();
    }
}

TEST_F(DownloadTaskTest, RedirectsAreFollowedOnlyToHttpsSiteHosts) {
    serveFile("real.png", "PICTURE");
    const int port = SimEnvironment::sim().port();
    struct Case {
        const char* what;
        std::string location;
        bool followed;
    };
    // All three locations use the same port and file, so only the host or the scheme can decide
    // whether the redirect is followed.
    const Case cases[] = {
        {"the same site host", simUrl("real.png"), true},
        {"another host (not a site host)", "https://127.0.0.1:" + std::to_string(port) + "/real.png", false},
        {"plain http on the site host", "http://localhost:" + std::to_string(port) + "/real.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(target, "old");
        // Starts the request count afresh for each case; the file and the redirect are set up
        // again after it.
        resetSim();
        serveFile("real.png", "PICTURE");
        script("moved.png", "{\"redirect\":\"" + c.location + "\"}");
        const Result out = download(simUrl("moved.png"), target);
        EXPECT_EQ(out.succeeded, c.followed);
        EXPECT_EQ(readFile(target), c.followed ? "PICTURE" : "old");
        const auto seen = seenRequests();
        // Two requests are moved.png and then real.png; one is moved.png alone.
        EXPECT_EQ(seen.size(), c.followed ? 2u : 1u) << "the refused location is never asked";
        expectNoPartFiles();
    }
}

TEST_F(DownloadTaskTest, AnHttpAddressIsNeverFetched) {
    writeFile(target, "old");
    // Here the first address itself is plain http, without any redirect, and it is refused before
    // a request is seen.
    const Result out = download("http://localhost:" + std::to_string(SimEnvironment::sim().port()) + "/x.png", target);
    EXPECT_FALSE(out.succeeded);
    EXPECT_TRUE(seenRequests().empty());
    EXPECT_EQ(readFile(target), "old");
}

TEST_F(DownloadTaskTest, AStalledServerRunsIntoTheTimeLimit) {
    API::HttpsExchange::Settings s = simTransportSettings(SimEnvironment::sim());
    // The answer is held back 3000 ms against a limit of 400 ms, so the limit is reached well
    // before any body arrives.
    s.downloadTimeoutMs = 400;
    API::HttpsExchange::setSettings(s);
    writeFile(target, "old");
    script("slow.png", R"({"delayMs":3000,"body":"late"})");
    const Result out = download(simUrl("slow.png"), target);
    ASSERT_NE(out.failure, nullptr);
    EXPECT_TRUE(out.failure->isInstanceOf(API::SocketTimeoutException::classId));
    EXPECT_EQ(readFile(target), "old");
    expectNoPartFiles();
}

TEST_F(DownloadTaskTest, ASecondDownloadOfATargetInFlightFailsAtOnceAndLeavesTheFirstAlone) {
    serveFile("banner.png", "FIRST");
    // The delay keeps the first download in flight while the second one starts.
    script("banner.png", R"({"delayMs":300,"body":"FIRST"})");
    Outcome first, second;
    startDownload(simUrl("banner.png"), target, first);
    // Checked before the loop is pumped: the target counts as taken as soon as startDownload
    // returns.
    EXPECT_TRUE(DownloadTask::isDownloading(target));
    // The address differs and only the target is the same, so it is the target path that makes the
    // two clash.
    startDownload(simUrl("other.png"), target, second);
    pumpUntil([&] { return first.delivered && second.delivered; });
    EXPECT_TRUE(first.succeeded);
    EXPECT_FALSE(second.succeeded);
    EXPECT_EQ(readFile(target), "FIRST");
    EXPECT_FALSE(DownloadTask::isDownloading(target));
    for (const auto& r : seenRequests()) EXPECT_NE(r.path, "other.png");
    // The target is free again.
    serveFile("banner.png", "THIRD");
    EXPECT_TRUE(download(simUrl("banner.png"), target).succeeded);
    EXPECT_EQ(readFile(target), "THIRD");
}

TEST_F(DownloadTaskTest, AFolderThatDoesNotExistFailsAtOnce) {
    serveFile("banner.png", "X");
    // The subfolder is never created, and the failure comes before the exchange is asked for
    // anything.
    const Result out = download(simUrl("banner.png"), folder + "/missing/activity.jpg");
    EXPECT_FALSE(out.succeeded);
    EXPECT_TRUE(seenRequests().empty());
}

// A body larger than the download's limit fails as soon as it passes it; the old file stays.
TEST_F(DownloadTaskTest, ABodyOverTheLimitFailsAndLeavesTheOldFile) {
    const std::string body(64 * 1024, 'x');
    serveFile("big.bin", body);
    writeFile(target, "OLD");
    // The limit is inclusive: the body is 65536 bytes, so a limit of 65535 fails and one of
    // exactly 65536 succeeds.
    const Result over = download(simUrl("big.bin"), target, body.size() - 1);
    EXPECT_FALSE(over.succeeded);
    EXPECT_EQ(readFile(target), "OLD");
    expectNoPartFiles();
    const Result exact = download(simUrl("big.bin"), target, body.size());
    EXPECT_TRUE(exact.succeeded);
    EXPECT_EQ(readFile(target), body);
}
