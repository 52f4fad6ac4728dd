// Every layout of the futures windows builds without a complaint from the window library and
// holds the controls its window looks up by name: a misspelt attribute or a missing control
// would otherwise only show as a dead label in the running program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "core/StringUtil.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"

namespace {

// Builds each layout in a table through the dialog builder and checks two things: that the builder
// logged no errors, and that the listed control names can be found under the root it returns. One
// hidden host window lives for the whole run and lends its paint manager to both the build and the
// name lookups. The table holds only data, so covering another layout means adding an entry, with
// no change to the test body. Each tree is deleted before the next is built, and the host goes
// last.
class LayoutHost : public OWindowImplBase {
public:
    // WS_POPUP without WS_VISIBLE and with no parent: the window exists for its paint manager but
    // is not shown. The 100 by 100 size matches the one in the skin below.
    HWND open() { return Create(nullptr, L"VelmorFuturesLayoutHost", WS_POPUP, 0, 0, 0, 100, 100); }

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorFuturesLayoutHost"; }
    // The markup itself is returned in place of a file name, so the host needs no layout file of
    // its own and a failure in the loop points at the layout under test.
    CDuiString GetSkinFile() override { return L"<Window size=\"100,100\"><Control/></Window>"; }
};

// Both members point at string literals, which live as long as the program, so nothing here is
// copied or freed.
struct Layout {
    const wchar_t* file;
    // Names that must be present, not a full inventory: an extra control in the layout passes, and
    // a control left out here is not checked. A name that window code starts to look up has to be
    // added by hand.
    std::vector<const wchar_t*> controls;
};

const std::vector<Layout>& futuresLayouts() {
    // Built on the first call and kept, so the returned reference stays valid. Names are matched
    // as spelt, so an entry may change only together with its layout and the code that looks it
    // up. For example, the row of the entrust detail window has lhi_deal_price among its label_
    // names, and the order list tests find the deal's price by exactly that name.
    static const std::vector<Layout> layouts = {
        {L"futures_trade_wnd.xml",
         {L"closebtn", L"account_mode", L"bond", L"can_open", L"lever_layout", L"ten", L"twenty", L"type",
          L"edit_layout", L"alert", L"open_long", L"open_short", L"close_layout", L"close_long", L"close_short",
          L"price_limit_layout", L"max_price", L"min_price"}},
        {L"futures_trade_limit.xml", {L"price", L"price_unit", L"rival_price", L"amount", L"amount_unit", L"equal"}},
        {L"futures_trade_trail.xml",
         {L"edit_percent", L"triagge_price", L"amount", L"amount_unit", L"currency_symbol", L"lab_reference_value"}},
        {L"futures_change_bond_wnd.xml",
         {L"closebtn", L"add", L"reduce", L"coin", L"type", L"action", L"amount", L"amount_unit", L"limit",
          L"force_price", L"alert", L"confirm_btn"}},
        {L"futrues_display_setting.xml", {L"dollar", L"rmb", L"contractnumber", L"contractcoin", L"coinname", L"shield"}},
        {L"futures_account_bar.xml",
         {L"sub_account_layout", L"margin_mode_selector", L"leverage", L"leve_layout", L"auto_convert", L"fund"}},
        {L"futures_account_cross_bar.xml",
         {L"futures_name", L"account_equity", L"all_realized", L"all_unrealized", L"margin", L"margin_ratio"}},
        {L"futures_account_fixed_bar.xml",
         {L"futures_name", L"account_equity", L"all_realized", L"all_unrealized", L"info_btn"}},
        {L"leverage_list.xml", {L"current", L"tenfold", L"twentyfold"}},
        {L"marginMode_list.xml", {L"current", L"cross", L"fixed"}},
        {L"fixed_futures_info_wnd.xml",
         {L"shield", L"allContractBalance", L"curWeekName", L"curWeekAvailable", L"curWeekBalance", L"curWeekRealized",
          L"curWeekFixedMargin", L"curWeekFrozen", L"curWeekNonRealized", L"this_layout", L"nextWeekName",
          L"nextWeekAvailable", L"nextWeekBalance", L"nextWeekRealized", L"nextWeekFixedMargin", L"nextWeekFrozen",
          L"nextWeekNonRealized", L"next_layout", L"quarterName", L"quarterAvailable", L"quarterBalance",
          L"quarterRealized", L"quarterFixedMargin", L"quarterFrozen", L"quarterNonRealized", L"quarter_layout"}},
        {L"futures_transfer.xml",
         {L"closebtn", L"from_account_name", L"from_account_value", L"to_account_name", L"to_account_value",
          L"coin_type", L"from_btn", L"to_btn", L"submit_btn", L"amount_label", L"amount_edit", L"alert"}},
        {L"futures_transfer_account_list.xml",
         {L"item_name_1", L"item_value_1", L"item_name_2", L"item_value_2", L"focus_btn_1", L"focus_btn_2"}},
        {L"futures_hold_position_list.xml",
         {L"cross_force_price", L"close_alert", L"vqlistorder", L"lhi_future", L"lhi_lever", L"lhi_positionAmount",
          L"lhi_availableAmount", L"lhi_bond", L"lhi_avg_price", L"lhi_profit", L"lhi_deal_profit_rate",
          L"lhi_force_price", L"lhi_flat_price", L"lhi_flat_amount"}},
        {L"futures_hold_position_list_item.xml",
         {L"label_future", L"label_lever", L"label_positionAmount", L"label_availableAmount", L"btn_bond",
          L"label_avg_price", L"label_profit", L"label_deal_profit_rate", L"label_force_price", L"edit_flat_price",
          L"edit_flat_amount", L"sell", L"sell_all"}},
        {L"futures_order_pending_list.xml",
         {L"vqlistorder", L"lhi_future", L"lhi_lever", L"lhi_createdate", L"lhi_type", L"lhi_amount", L"lhi_price",
          L"lhi_deal_amount", L"lhi_avg_price", L"lhi_bond", L"lhi_fee", L"lhi_status", L"lhi_operate"}},
        {L"futures_order_pending_list_item.xml",
         {L"label_future", L"label_lever", L"label_createdate", L"label_type", L"label_amount", L"label_price",
          L"label_deal_amount", L"label_avg_price", L"label_bond", L"label_fee", L"label_status", L"button_operate",
          L"button_entrust"}},
        {L"futures_order_history_list.xml",
         {L"vqlistorder", L"lhi_future", L"lhi_lever", L"lhi_createdate", L"lhi_type", L"lhi_amount", L"lhi_price",
          L"lhi_deal_amount", L"lhi_avg_price", L"lhi_profit", L"lhi_fee", L"lhi_status", L"lhi_operate"}},
        {L"futures_order_history_list_item.xml",
         {L"label_future", L"label_lever", L"label_createdate", L"label_type", L"label_amount", L"label_price",
          L"label_deal_amount", L"label_avg_price", L"label_profit", L"label_fee", L"label_status", L"button_operate"}},
        {L"futures_order_trail_pending_list.xml",
         {L"vqlistorder", L"futures_trail_contract", L"futures_trail_bond", L"futures_trail_tradetype",
          L"futures_trail_callbackrate", L"futures_trail_triggerprice", L"futures_trail_amount", L"futures_trail_date",
          L"futures_trail_status", L"futures_trail_Operate"}},
        {L"futures_order_trail_pending_list_item.xml",
         {L"item_contract", L"item_bond", L"item_tradetype", L"item_callbackrate", L"item_triggerprice", L"item_amount",
          L"item_date", L"item_status", L"btn_action"}},
        {L"futures_order_trail_history_list.xml",
         {L"vqlistorder", L"futures_trail_contract", L"futures_trail_bond", L"futures_trail_tradetype",
          L"futures_trail_callbackrate", L"futures_trail_triggerprice", L"futures_trail_amount",
          L"futures_trail_realprice", L"futures_trail_realamount", L"futures_trail_date", L"futures_trail_status"}},
        {L"futures_order_trail_history_list_item.xml",
         {L"label_contract", L"label_bond", L"label_tradetype", L"label_callbackrate", L"label_triggerprice",
          L"label_amount", L"label_realprice", L"label_realamount", L"label_date", L"label_status"}},
        {L"futures_pending_container.xml", {L"normal", L"trail", L"cancel_all", L"cancel_all_alert"}},
        {L"futures_history_container.xml", {L"normal", L"trail"}},
        {L"future_entrust_detail_wnd.xml",
         {L"closebtn", L"vqlistorder", L"lhi_createdate", L"lhi_price", L"lhi_amount", L"lhi_deal_price", L"lhi_fee"}},
        {L"future_entrust_detail_wnd_item.xml",
         {L"label_createdate", L"label_price", L"label_amount", L"lhi_deal_price", L"label_fee"}},
    };
    return layouts;
}

TEST(FuturesLayouts, EachBuildsCleanlyWithTheControlsItsWindowFinds) {
    auto* host = new LayoutHost();
    HWND h = host->open();
    // Fatal, because the layouts below are all built against this host.
    ASSERT_NE(h, nullptr);
    for (const Layout& layout : futuresLayouts()) {
        // A new builder per layout, so the errors read below belong to this layout and not to an
        // earlier one.
        CDialogBuilder builder;
        // The host serves as the builder's callback, and its paint manager is the one the lookups
        // below go through. No parent is passed, so the finished tree belongs to this test.
        CControlUI* root = builder.Create(layout.file, STRINGorID(), host, host->GetPaintManager());
        // Fatal too: without a root there is nothing to search. The first layout that fails to
        // build therefore ends the test, and those after it in the table go unchecked.
        ASSERT_NE(root, nullptr) << Velmor::Util::wideToAnsi(layout.file) << ": " << builder.GetLastErrorMessage();
        // A root can come back even though errors were logged on the way, so a non-null root alone
        // is not enough. This check does not stop the test, and the names are still looked up.
        EXPECT_TRUE(builder.GetErrors().empty()) << builder.GetLastErrorMessage();
        // The search starts at this layout's root, so a name shared by several layouts, such as
        // current in leverage_list.xml and marginMode_list.xml, is checked in each separately. One
        // run reports each missing name of a layout, not just the first.
        for (const wchar_t* name : layout.controls)
            EXPECT_NE(host->GetPaintManager()->FindSubControlByName(root, name), nullptr)
                << Velmor::Util::wideToAnsi(layout.file) << " lacks " << Velmor::Util::wideToAnsi(name);
        // Deleted after the last lookup and while the host still exists, since the controls were
        // built with its paint manager.
        delete root;
    }
    ::DestroyWindow(h);
    // Lets messages left over from closing the window run here, so they do not reach the next test
    // in the same process.
    Velmor::Platform::TestLoop::runUntilIdle();
}

}  // namespace
