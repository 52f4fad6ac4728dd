// The loan lists of the loan management window on the headless display, on the loop's virtual
// time, with a logged-in account (no exchange and no load tasks: the lists are given their
// borrows as a finished load gives them):
//   - a load of 1,000 borrows reported to the shown page of borrows not lent yet, and to the
//     page of borrows awaiting repayment: every row built and the window repainted (target:
//     30 ms);
//   - one borrow of the 1,000 marked as being cancelled, and back: its row's state text
//     changed and the window repainted (target: 1 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "model/FrameManager.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "spot/BorrowPendingManager.h"
#include "spot/RepayPendingManager.h"
#include "ui/spot/BorrowManageWnd.h"
#include "ui/spot/LoanSelections.h"
#include "ui/spot/UIBorrowListBase.h"

using namespace Velmor;
using Velmor::Platform::TestLoop;

namespace {

std::shared_ptr<NData::Account> account;

void setUpModel() {
    static bool done = false;
    if (done) return;
    done = true;
    Platform::MessageLoopClock::useVirtualTime(1000000);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin").c_str());
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    auto* manager = NData::AccountManager::getInstance();
    manager->login("cn", "bench-lender", false, std::make_shared<API::CookieStore>());
    account = NData::AccountList::getInstance()->get(NData::makeAccountKey("cn", "bench-lender"));
    manager->setCurrentAccount(account);
    getLoanCurrencySelection()->select(LoanCurrencySelection::kCash);
    TestLoop::runUntilIdle();
}

std::shared_ptr<NData::BorrowList> borrows(int n, int status) {
    auto list = std::make_shared<NData::BorrowList>();
    for (int i = 0; i < n; ++i) {
        auto b = std::make_shared<NData::Borrow>();
        b->id = std::to_string(4000000 + i);
        b->createdDate = std::to_string(1483064430123LL + i * 60000LL);
        b->status = status;
        b->repayStatus = status == 2 ? 1 : 0;
        b->amount = 100.5 + i;
        b->dealAmount = status == 2 ? b->amount : 0;
        b->rate = 0.001;
        b->days = 7;
        b->interest = 0.12345678;
        b->updateTexts();
        list->add(b);
    }
    return list;
}

struct LoanWindow {
    BorrowManageWnd* window = nullptr;
    LoanWindow() {
        window = BorrowManageWnd::create(nullptr);
        TestLoop::runUntilIdle();
        TestLoop::advance(10);  // the page's delayed load
        TestLoop::runUntilIdle();
    }
    ~LoanWindow() {
        DestroyWindow(window->GetHWND());
        TestLoop::runUntilIdle();
    }
    void showPage(const wchar_t* tab) {
        auto* option = dynamic_cast<COptionUI*>(window->GetPaintManager()->FindControl(tab));
        if (option) option->Activate();  // as a click on the tab
        TestLoop::runUntilIdle();
        TestLoop::advance(10);
        TestLoop::runUntilIdle();
    }
    UIBorrowListBase* page() const { return dynamic_cast<UIBorrowListBase*>(window->getContainer()->getCurrentPage()); }
    void repaint() {
        UpdateWindow(window->GetHWND());
        UpdateWindow(page()->GetHWND());
    }
};

void fillThousand(benchmark::State& state, NData::BorrowListManager& manager, const wchar_t* tab, int status) {
    setUpModel();
    LoanWindow w;
    if (!w.window) return state.SkipWithError("no loan window");
    if (tab) w.showPage(tab);
    const auto loaded = borrows(1000, status);
    const auto none = borrows(0, status);
    for (auto _ : state) {
        manager.onBorrowsLoaded(loaded, LoanCurrencySelection::kCash, account);
        TestLoop::runUntilIdle();
        w.repaint();
        state.PauseTiming();
        if (!w.page() || w.page()->getList()->GetCount() != 1000) {
            state.SkipWithError("the page did not show the thousand rows");
            break;
        }
        manager.onBorrowsLoaded(none, LoanCurrencySelection::kCash, account);
        TestLoop::runUntilIdle();
        state.ResumeTiming();
    }
    state.SetLabel("1000 rows");
}

void BM_FillUnlentPage(benchmark::State& state) {
    fillThousand(state, *NData::BorrowPendingManager::getInstance(), nullptr, 0);
}
BENCHMARK(BM_FillUnlentPage)->Unit(benchmark::kMillisecond);

void BM_FillWaitingRepayPage(benchmark::State& state) {
    fillThousand(state, *NData::RepayPendingManager::getInstance(), L"loan_waiting_repay", 2);
}
BENCHMARK(BM_FillWaitingRepayPage)->Unit(benchmark::kMillisecond);

void BM_OneBorrowChangedInThousand(benchmark::State& state) {
    setUpModel();
    LoanWindow w;
    if (!w.window) return state.SkipWithError("no loan window");
    auto* manager = NData::BorrowPendingManager::getInstance();
    manager->onBorrowsLoaded(borrows(1000, 0), LoanCurrencySelection::kCash, account);
    TestLoop::runUntilIdle();
    w.repaint();
    const auto list = manager->getBorrows(LoanCurrencySelection::kCash, account);
    if (!w.page() || w.page()->getList()->GetCount() != 1000) return state.SkipWithError("no thousand rows");
    const auto& borrow = list->get(500);
    CControlUI* status = w.page()->cell(500, L"label_status");
    int i = 0;
    for (auto _ : state) {
        // Marked as being cancelled (the way a cancel starts; no cancel task exists here),
        // then back to the exchange's state.
        if ((i++ % 2) == 0) {
            manager->cancelBorrow(LoanCurrencySelection::kCash, L"0", borrow->idText(), account);
        } else {
            borrow->cancelState = 0;
            list->replaced.notify(list.get(), 500);
        }
        TestLoop::runUntilIdle();
        w.repaint();
    }
    if (!status || (status->GetText() != LoanListText::kCancelling && status->GetText() != borrow->statusText()))
        state.SkipWithError("the row did not follow the borrow");
}
BENCHMARK(BM_OneBorrowChangedInThousand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
