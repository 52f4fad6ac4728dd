#pragma once
// The fixture of the task suites (they link velmor_testrest): accounts logged in with a
// session of the loopback exchange, tasks run through the task manager until they end, the
// exchange's record of what it received and of each user's balances.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "rest/transport/HttpsExchange.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

namespace TaskTest {

using namespace Velmor;

class TaskFixture : public ::testing::Test {
protected:
    void SetUp() override {
        API::HttpsExchange::setSettings(Testing::simSettings());
        Testing::resetSim();
        NData::AccountManager::getInstance()->services.openLoginWindow = [this] { ++loginWindows; };
    }
    void TearDown() override {
        settle();
        auto* manager = NData::AccountManager::getInstance();
        manager->services.openLoginWindow = nullptr;
        manager->clearCurrentAccount();
        for (const auto& a : accounts) manager->logout(a->getName());
    }

    // A logged-in account of the site whose session belongs to the sim's user `userId`.
    std::shared_ptr<NData::Account> login(const std::string& site, const std::string& name,
                                          const std::string& userId = "100001") {
        auto cookies = std::make_shared<API::CookieStore>();
        cookies->addCookieLine(Testing::sessionCookieLine(userId));
        // The exchange's login reply names the user beside the session (the push connection's id).
        cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t" + userId);
        auto* manager = NData::AccountManager::getInstance();
        manager->login(site, name, false, cookies);
        auto account = NData::AccountList::getInstance()->get(NData::makeAccountKey(site, name));
        accounts.push_back(account);
        return account;
    }

    static bool ended(const OS::Task& t) {
        const OS::TaskState s = t.getState();
        return s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED;
    }
    // Hands the task to the task manager and runs the loop until it ended.
    static void run(const std::shared_ptr<OS::Task>& task) {
        ASSERT_TRUE(OS::TaskManager::getInstance()->addTask(task));
        Testing::pumpUntil([&task] { return ended(*task); });
    }
    // Runs the loop until the task manager has let every ended task go (a running task is
    // the test's business, and so are the reloads a failed task may have started).
    static void settle() {
        Testing::pumpUntil([] {
            const auto& tasks = OS::TaskManager::getInstance()->getTasks();
            for (int i = 0; i < tasks.size(); ++i)
                if (ended(*tasks.get(i))) return false;
            return true;
        });
    }

    // The requests the sim received for a path.
    static std::vector<Testing::ReceivedRequest> received(const std::string& path) {
        std::vector<Testing::ReceivedRequest> out;
        for (const auto& r : Testing::receivedRequests())
            if (r.path == path) out.push_back(r);
        return out;
    }

    // A balance of the sim's user: group "available"/"frozen"/"borrowed", currency "cny"...
    static double simBalance(const std::string& userId, const char* group, const char* currency) {
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("spot/state", "{\"userId\":\"" + userId + "\"}").c_str());
        return d["balances"][group][currency].GetDouble();
    }

    static void refuse(const std::string& path, const std::string& fieldsJson) {
        std::string body = "{\"path\":\"" + path + "\"";
        if (fieldsJson.size() > 2) body += "," + fieldsJson.substr(1, fieldsJson.size() - 2);
        Testing::SimEnvironment::sim().control("spot/refuse", body + "}");
    }

    std::vector<std::shared_ptr<NData::Account>> accounts;
    int loginWindows = 0;
};

}  // namespace TaskTest
