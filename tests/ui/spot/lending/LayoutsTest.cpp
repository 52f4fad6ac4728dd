// Every layout of the lending windows builds from the packed skin with the program's own
// controls: a layout that does not build leaves its window blank.
#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "tests/ui/spot/lending/LendingFixture.h"

using namespace LendingTest;

namespace {

using LayoutsTest = LendingFixture;

TEST_F(LayoutsTest, EveryLendingLayoutBuilds) {
    const wchar_t* const files[] = {
        L"trade_account_info_wnd.xml",   L"borrow_info_wnd.xml",
        L"borrow.xml",                   L"borrow_coupons_list.xml",
        L"borrow_tooltip.xml",           L"borrow_manage_wnd.xml",
        L"borrow_waiting_repay_list.xml", L"borrow_waiting_repay_list_item.xml",
        L"borrow_waitingrepay_detail_list_item.xml", L"borrow_unlend_list.xml",
        L"borrow_unlend_list_item.xml",  L"borrow_history_list.xml",
        L"borrow_history_list_item.xml", L"borrow_entrust_detail_list_item.xml",
        L"borrow_submit_repay_wnd.xml",  L"borrow_entrust_repay_record_wnd.xml",
        L"borrow_entrust_repay_record_wnd_item.xml",
    };
    for (const wchar_t* file : files) {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(file, STRINGorID(), host, host->GetPaintManager());
        EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage();
        delete root;
    }
}

}  // namespace
