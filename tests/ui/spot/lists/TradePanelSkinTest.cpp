// The trade panel's layouts in the skin archive: each one builds, holds every control the
// windows look up by name, and each order list's row holds a cell for every header column in
// the header's order (the list fits the cells to the columns by their place).
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "app/controls/CustomControls.h"
#include "platform/dui/UIlib.h"

namespace {

// Hands tag names that the builder passes to its callback on to createCustomControl, so layouts
// containing the application's own controls can be built here without opening any window.
class TradePanelSkinBuilder : public IDialogBuilderCallback {
public:
    // The returned control goes into the tree being built, so deleting the root in the tests is
    // what disposes of it.
    CControlUI* CreateControl(LPCTSTR pstrClass) override { return createCustomControl(pstrClass); }
};

// One row of the first test's table. An empty names list, as for empty.xml, means that only the
// build itself is checked.
struct Layout {
    const wchar_t* file;
    std::vector<const wchar_t*> names;
};

// A list and its row: the header items, and the cells of the row's "order" container in the
// same order (extra cells may follow the columns).
struct ListLayout {
    // The list and its row are separate layout files, so nothing but matching positions ties a
    // cell to its column.
    const wchar_t* list;
    const wchar_t* row;
    // Must name every header item: the test requires the exact count.
    std::vector<const wchar_t*> headers;
    // May be longer than headers. The trigger history entry has 7 headers and 8 cells, the last
    // being button_operate, which has no column above it.
    std::vector<const wchar_t*> cells;
};

// The ASCII names of this file, for messages.
std::string narrow(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

// Builds one layout file against the given paint manager and returns its root, which the caller
// must delete. A failed build is recorded with the builder's message and gives null, so callers
// have to check before using the result. The check is an EXPECT because gtest's ASSERT macros need
// a function returning void.
CControlUI* buildLayout(const wchar_t* file, CPaintManagerUI& pm) {
    TradePanelSkinBuilder callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, STRINGorID(), &callback, &pm);
    EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage();
    return root;
}

// Builds each layout on its own and searches the tree for each listed name. Failures are
// non-fatal, so one run reports all missing names across all the layouts.
TEST(TradePanelSkin, EveryLayoutBuildsWithTheControlsItsWindowLooksUp) {
    const Layout layouts[] = {
        {L"trade_panel.xml", {L"maxbtn", L"restorebtn", L"closebtn"}},
        {L"trade_tree_cn.xml", {L"pending", L"history", L"finance"}},
        {L"trade_tree_com.xml", {L"pending", L"history", L"finance"}},
        {L"trade_tree_futures.xml", {L"hold", L"pending", L"history"}},
        {L"account_bar.xml", {L"account", L"add_account", L"edit_account_layout"}},
        {L"spot_account_bar.xml", {L"total_assets", L"net_assets", L"info_btn", L"borrow_info_btn", L"borrow", L"loan_manage"}},
        {L"spot_pending_container.xml", {L"normal", L"icebery", L"trail", L"twap", L"trigger", L"oco"}},
        {L"spot_history_container.xml", {L"normal", L"icebery", L"trail", L"twap", L"trigger", L"oco"}},
        {L"empty.xml", {}},
    };
    for (const Layout& l : layouts) {
        // Adds the layout's file name to any failure in this pass, including one raised inside
        // buildLayout.
        SCOPED_TRACE(narrow(l.file));
        CPaintManagerUI pm;
        CControlUI* root = buildLayout(l.file, pm);
        // buildLayout has already recorded the failure, so the loop just moves on to the next
        // layout.
        if (!root) continue;
        auto* container = dynamic_cast<CContainerUI*>(root);
        for (const wchar_t* name : l.names)
            EXPECT_TRUE(container && container->FindSubControl(name)) << narrow(name) << " missing";
        // The root was never attached to a window, so it is deleted by hand, while pm, which it
        // was built with, still exists.
        delete root;
    }
}

// Compares header items and row cells with two expected lists, index by index. Swapping
// label_price and label_amount in the pending spot row, for example, would fail at indexes 3 and
// 4.
TEST(TradePanelSkin, EachListsRowHasItsCellsInTheHeadersOrder) {
    // The columns that the pending and history trigger lists share. Each entry pairs by index with
    // triggerCells, and the names can't be derived from one another: lhi_trig_price goes with
    // label_trigger_price.
    const std::vector<const wchar_t*> trigger = {L"lhi_trade_type", L"lhi_amount",     L"lhi_price", L"lhi_trig_price",
                                                 L"lhi_order_type", L"lhi_createdate", L"lhi_status"};
    const std::vector<const wchar_t*> triggerCells = {L"label_trade_type", L"label_amount",     L"label_price",
                                                      L"label_trigger_price", L"label_order_type", L"label_createdate",
                                                      L"label_status"};
    // Five shared columns. These header names start with trail_ rather than lhi_, and the action
    // and status columns are added per list in the table below.
    const std::vector<const wchar_t*> trail = {L"trail_createdate",    L"trail_type", L"trail_amount",
                                               L"trail_callback_rate", L"trail_trigger_price"};
    const std::vector<const wchar_t*> trailCells = {L"label_createdate", L"label_type", L"label_amount",
                                                    L"label_callback_rate", L"label_trigger_price"};
    // Used unchanged for the history list; the pending list adds a cancel column at the end.
    const std::vector<const wchar_t*> iceberg = {L"lhi_type",          L"lhi_status",        L"lhi_total_amount",
                                                 L"lhi_avg_amount",    L"lhi_price_ariance", L"lhi_highest_price",
                                                 L"lhi_deal_amount",   L"lhi_createdate"};
    const std::vector<const wchar_t*> icebergCells = {L"label_type",          L"label_status",       L"label_total_amount",
                                                      L"label_avg_amount",    L"label_price_ariance",
                                                      L"label_highest_price", L"label_deal_amount",  L"label_createdate"};
    // Eight columns, again complete for history and extended by a cancel column for pending.
    const std::vector<const wchar_t*> oco = {L"lhi_trade_type",   L"lhi_amount",     L"lhi_profit_trigger",
                                             L"lhi_profit_order", L"lhi_stop_trigger", L"lhi_stop_order",
                                             L"lhi_createdate",   L"lhi_status"};
    const std::vector<const wchar_t*> ocoCells = {L"label_trade_type",   L"label_amount",       L"label_profit_trigger",
                                                  L"label_profit_order", L"label_stop_trigger", L"label_stop_order",
                                                  L"label_createdate",   L"label_status"};
    // Ten columns; a change here has to be made at the same index in twapCells.
    const std::vector<const wchar_t*> twap = {L"lhi_type",     L"lhi_amount",      L"lhi_sweep_range", L"lhi_sweep_ratio",
                                              L"lhi_order_limit", L"lhi_price",    L"lhi_interval",    L"lhi_deal_amount",
                                              L"lhi_createdate", L"lhi_status"};
    const std::vector<const wchar_t*> twapCells = {L"label_type",        L"label_amount",      L"label_sweep_range",
                                                   L"label_sweep_ratio", L"label_order_limit", L"label_price",
                                                   L"label_interval",    L"label_deal_amount", L"label_createdate",
                                                   L"label_status"};
    // Takes v by value, so the shared vectors stay unchanged and can be reused. With front set,
    // the extra names go before the first: with(trigger, {L"lhi_cancel"}, true) gives 8 names,
    // lhi_cancel at index 0 and lhi_trade_type moved to 1. Otherwise they are appended.
    const auto with = [](std::vector<const wchar_t*> v, std::vector<const wchar_t*> more, bool front = false) {
        v.insert(front ? v.begin() : v.end(), more.begin(), more.end());
        return v;
    };
    // The cancel column's place differs by list: first for pending spot and trigger orders, last
    // for iceberg, oco and twap. Header and cell lists must therefore be extended at the same end.
    const ListLayout lists[] = {
        {L"pending_spot_order_list.xml", L"pending_spot_order_list_item.xml",
         {L"lhi_cancel", L"lhi_type", L"lhi_status", L"lhi_price", L"lhi_amount", L"lhi_deal_amount", L"lhi_avg_price",
          L"lhi_unsold", L"lhi_createdate"},
         {L"button_cancel", L"label_type", L"label_status", L"label_price", L"label_amount", L"label_deal_amount",
          L"label_avg_price", L"label_unsold", L"label_createdate"}},
        {L"spot_order_history_list.xml", L"spot_order_history_list_item.xml",
         {L"lhi_type", L"lhi_status", L"lhi_price", L"lhi_amount", L"lhi_deal_amount", L"lhi_avg_price", L"lhi_createdate"},
         {L"label_type", L"label_status", L"label_price", L"label_amount", L"label_deal_amount", L"label_avg_price",
          L"label_createdate"}},
        {L"spot_order_trigger_pending_list.xml", L"spot_order_trigger_pending_list_item.xml",
         with(trigger, {L"lhi_cancel"}, true), with(triggerCells, {L"button_cancel"}, true)},
        {L"spot_order_trigger_history_list.xml", L"spot_order_trigger_history_list_item.xml", trigger,
         with(triggerCells, {L"button_operate"})},
        {L"spot_order_trail_pending_list.xml", L"spot_order_trail_pending_list_item.xml",
         with(trail, {L"trail_action", L"trail_status"}), with(trailCells, {L"btn_action", L"label_status"})},
        {L"spot_order_trail_history_list.xml", L"spot_order_trail_history_list_item.xml", with(trail, {L"trail_status"}),
         with(trailCells, {L"label_status"})},
        {L"spot_order_iceberg_pending_list.xml", L"spot_order_iceberg_pending_list_item.xml",
         with(iceberg, {L"lhi_cancel"}), with(icebergCells, {L"button_cancel"})},
        {L"spot_order_iceberg_history_list.xml", L"spot_order_iceberg_history_list_item.xml", iceberg, icebergCells},
        {L"spot_order_oco_pending_list.xml", L"spot_order_Oco_pending_list_item.xml", with(oco, {L"lhi_cancel"}),
         with(ocoCells, {L"button_cancel"})},
        {L"spot_order_oco_history_list.xml", L"spot_order_Oco_History_list_item.xml", oco, ocoCells},
        {L"spot_order_twap_pending_list.xml", L"spot_order_twap_pending_list_item.xml", with(twap, {L"lhi_cancel"}),
         with(twapCells, {L"button_cancel"})},
        {L"spot_order_twap_history_list.xml", L"spot_order_twap_history_list_item.xml", twap,
         with(twapCells, {L"button_operate"})},
    };
    for (const ListLayout& l : lists) {
        SCOPED_TRACE(narrow(l.list));
        CPaintManagerUI pm;
        // The cast gives null both for a failed build and for a root that is not a container, so
        // the one assertion below covers both.
        auto* root = dynamic_cast<CContainerUI*>(buildLayout(l.list, pm));
        auto* row = dynamic_cast<CContainerUI*>(buildLayout(l.row, pm));
        ASSERT_TRUE(root && row);
        // Every list layout in the table must give its list control this same name.
        auto* list = dynamic_cast<CListUI*>(root->FindSubControl(L"vqlistorder"));
        ASSERT_NE(list, nullptr);
        CListHeaderUI* header = list->GetHeader();
        // Fatal because the loop below runs to the header's own count and indexes l.headers with
        // it; a longer header would read past the end of the vector.
        ASSERT_EQ(header->GetCount(), static_cast<int>(l.headers.size()));
        for (int i = 0; i < header->GetCount(); ++i) EXPECT_EQ(header->GetItemAt(i)->GetName(), l.headers[i]) << i;
        auto* cells = dynamic_cast<CContainerUI*>(row->FindSubControl(L"order"));
        ASSERT_NE(cells, nullptr);
        // At least, not exactly, as many: a row may carry further cells after the expected ones.
        // Being fatal, it also keeps GetItemAt below within the row's cells.
        ASSERT_GE(cells->GetCount(), static_cast<int>(l.cells.size()));
        // Runs over the expected cells, so any further ones in the row are not compared.
        for (size_t i = 0; i < l.cells.size(); ++i)
            EXPECT_EQ(cells->GetItemAt(static_cast<int>(i))->GetName(), l.cells[i]) << i;
        // Row and list are separate trees sharing one paint manager, so each root is deleted on
        // its own before pm goes out of scope.
        delete row;
        delete root;
    }
}

}  // namespace
