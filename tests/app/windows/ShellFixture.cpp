/*
 * Readies the process-wide models, the skin and the recorded sound and shell launches before a
 * test of the shell's windows, and clears what the test put into them afterwards. The models are
 * singletons that outlive a test, so ensureModels only has to touch them, while TearDown must
 * empty the account and alert lists or the next test would start with them. makeCurrent and
 * pushLast change a model and then run idle(), so a test can check the windows right after the
 * call.
 */
#include "ShellFixture.h"

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "platform/system/ShellPolicy.h"
#include "platform/system/Sound.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"
#include "store/StorePaths.h"
#include "tests/support/PlatformRecords.h"

using namespace Velmor;

namespace {

// The models the shell's windows read, in the order the data layer makes them.
void ensureModels() {
    // The alerts the tests add are written to the data folder, as the program writes them.
    Util::createDirectories(Util::utf8ToWide(DB::dataFolderPath()));
    NData::ExchangeList::getInstance();
    NData::CoinList::getInstance();
    NData::TickerList::getInstance();
    // As after the start-up's load of myPA.db.
    NData::RawPriceAlertList::getInstance()->loaded = true;
    NData::PriceAlertManager::getInstance();
    NData::AccountList::getInstance();
    NData::AccountManager::getInstance();
    NData::PropertyManager::getInstance();
    OS::TaskManager::getInstance();
    NData::FrameManager::getInstance();
}

}  // namespace

void ShellTest::SetUp() {
    AppWindowTest::SetUp();
    ensureModels();
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
    // No audio device: the sound is recorded, never heard.
    Platform::setSoundDevice("velmor-test-no-device");
    Platform::clearSoundLog();
    Testing::clearShellLog();
    // Answers a launch with success and starts nothing.
    Platform::setShellLauncher([](const std::vector<std::string>&) { return true; });
}

void ShellTest::TearDown() {
    auto* manager = NData::AccountManager::getInstance();
    // Done before the logouts, so that no account is logged out while it is still the current one.
    manager->clearCurrentAccount();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    while (accounts->size() > 0) {
        // The name is read from entry 0 before removeAt drops it; the next account then moves up
        // to index 0.
        manager->logout(accounts->get(0)->getName());
        accounts->removeAt(0);
    }
    manager->services = NData::AccountManager::Services();
    NData::RawPriceAlertList* alerts = NData::RawPriceAlertList::getInstance();
    while (alerts->size() > 0) alerts->removeAt(0);
    // Runs once the list is empty, so the alarm is worked out from no alerts.
    NData::PriceAlertManager::getInstance()->recomputeAlarm();
    Platform::setShellLauncher(nullptr);
    AppWindowTest::TearDown();
    // Comes after the base TearDown, so a sound recorded while that runs is dropped too.
    Platform::clearSoundLog();
}

std::shared_ptr<NData::Account> ShellTest::logIn(const std::string& site, const std::string& name) {
    auto cookies = std::make_shared<API::CookieStore>();
    auto* manager = NData::AccountManager::getInstance();
    const std::string key = manager->login(site, name, false, cookies);
    return NData::AccountList::getInstance()->get(key);
}

void ShellTest::makeCurrent(const std::shared_ptr<NData::Account>& account) {
    NData::AccountManager::getInstance()->setCurrentAccount(account);
    idle();
}

void ShellTest::clickControl(HWND hwnd, CControlUI* control) {
    // A failed ASSERT leaves this helper only: the calling test is marked as failed but runs on
    // after the click.
    ASSERT_NE(control, nullptr);
    const POINT p = centerOf(hwnd, control);
    press(p, true);
    press(p, false);
}

void ShellTest::pushLast(const std::string& coinKey, double last) {
    auto ticker = std::make_shared<NData::SpotTicker>(coinKey);
    ticker->last = ticker->buy = ticker->sell = ticker->high = ticker->low = last;
    NData::TickerList::getInstance()->applySpotTicker(ticker);
    idle();
}
