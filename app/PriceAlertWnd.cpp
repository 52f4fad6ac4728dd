/*
 * Shows the alert list as rows of a list control and turns button clicks into changes of that
 * list. A click handler does not edit rows itself: it calls set or removeAt on the alert list, and
 * the subscribed callbacks then replace or remove the row. Showing the window refills the rows and
 * subscribes; hiding or destroying it unsubscribes, so rows can be out of date while hidden. Row
 * and alert indexes can differ, so code that starts from a row finds its alert by the id in the
 * row's tag.
 */
#include "app/PriceAlertWnd.h"

#include "app/PriceAlertEditWnd.h"
#include "core/StringUtil.h"
#include "model/CoinList.h"
#include "model/DisplaySigns.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"

using Velmor::NData::RawPriceAlert;
using Velmor::NData::RawPriceAlertList;

namespace {

RawPriceAlertList* alertList() { return RawPriceAlertList::getInstance(); }
Velmor::NData::PriceAlertManager* alertManager() { return Velmor::NData::PriceAlertManager::peekInstance(); }

// Without a manager there is nobody to ask, so the alert counts as saved and its row shows the
// plain state.
bool isSaved(const RawPriceAlert& alert) {
    Velmor::NData::PriceAlertManager* manager = alertManager();
    return !manager || manager->isSaved(alert.id);
}

void setRowText(CPaintManagerUI& pm, CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (CControlUI* c = pm.FindSubControlByName(row, name)) c->SetText(text.c_str());
}

}  // namespace

PriceAlertWnd::PriceAlertWnd() = default;

PriceAlertWnd::~PriceAlertWnd() { unsubscribe(); }

void PriceAlertWnd::InitWindow() {
    list = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"palist"));
    startAll = m_PaintManager.FindControl(L"startAll");
    stopAll = m_PaintManager.FindControl(L"stopAll");
    addButton = m_PaintManager.FindControl(L"pa_add");
    modifyButton = m_PaintManager.FindControl(L"pa_mod");
    deleteButton = m_PaintManager.FindControl(L"pa_del");
    info = m_PaintManager.FindControl(L"pa_info");
    updateButtons();
}

std::wstring PriceAlertWnd::getInfoText() const { return info && info->IsVisible() ? info->GetText() : L""; }

// A count of 0, also taken when there is no manager, leaves the text empty and hides the line. The
// manager is used again only for a count above 0, so it cannot be null there.
void PriceAlertWnd::showUnsaved() {
    Velmor::NData::PriceAlertManager* manager = alertManager();
    const int count = manager ? manager->unsavedCount() : 0;
    std::wstring text;
    if (count > 0)
        text = manager->unsavedForLock()
                   ? L"myPA.db 正被其他程序使用，" + std::to_wstring(count) + L" 项预警更改尚未保存，文件空闲后自动保存"
                   : L"myPA.db 无法写入，" + std::to_wstring(count) + L" 项预警更改尚未保存，将继续尝试";
    if (!info) return;
    info->SetText(text.c_str());
    info->SetVisible(!text.empty());
}

void PriceAlertWnd::onSavedChanged(int id) {
    RawPriceAlertList* alerts = alertList();
    const int row = rowOfAlert(id);
    auto alert = alerts ? alerts->find(std::to_string(id)) : nullptr;
    // A row index of 0 or more also proves that the list control exists, since rowOfAlert gives -1
    // without one. A deleted alert, or one without a row, skips to the line and buttons below.
    if (row >= 0 && alert) {
        // Rebuilt in its place, the selection kept.
        const int selected = list->GetCurSel();
        // Built before the old row goes, so if no new row can be made the old one stays.
        CControlUI* fresh = createAlertRow(*alert);
        if (fresh) {
            list->RemoveAt(row);
            list->AddAt(fresh, row);
            if (selected >= 0) list->SelectItem(selected);
        }
    }
    showUnsaved();
    updateButtons();
}

void PriceAlertWnd::showAt(int rightX, int topY) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // The right edge is fixed and the left one follows: a window 300 wide with rightX 1000 starts
    // at 700.
    const int width = rc.right - rc.left;
    ::MoveWindow(m_hWnd, rightX - width, topY, width, rc.bottom - rc.top, TRUE);
    ShowWindow(true, true);
}

void PriceAlertWnd::updateButtons() {
    const bool hasRows = list && list->GetCount() > 0;
    const bool selected = list && list->GetCurSel() >= 0;
    if (startAll) startAll->SetEnabled(hasRows);
    if (stopAll) stopAll->SetEnabled(hasRows);
    if (modifyButton) modifyButton->SetEnabled(selected);
    if (deleteButton) deleteButton->SetEnabled(selected);
}

// The active() tests let this run again while subscribed; a second listener would insert two rows
// for one added alert. If there is no manager at this point, savedChanged stays inactive and the
// next show tries again.
void PriceAlertWnd::subscribe() {
    RawPriceAlertList* alerts = alertList();
    if (!alerts) return;
    if (!added.active())
        added = alerts->added.subscribe([this](AlertRows* l, const int& i) { onAlertAdded(l, i); });
    if (!replaced.active())
        replaced = alerts->replaced.subscribe([this](AlertRows* l, const int& i) { onAlertReplaced(l, i); });
    if (!removed.active())
        removed = alerts->removed.subscribe([this](AlertRows* l, const int& i) { onAlertRemoved(l, i); });
    if (!cleared.active())
        cleared = alerts->cleared.subscribe([this](AlertRows*) {
            if (list) list->RemoveAll();
            updateButtons();
        });
    Velmor::NData::PriceAlertManager* manager = alertManager();
    if (manager && !savedChanged.active())
        savedChanged = manager->savedChanged.subscribe([this](int id) { onSavedChanged(id); });
}

// The callbacks hold this window's pointer, so they must be gone before it is. Hiding, OnDestroy
// and the destructor each call this, so it can run more than once.
void PriceAlertWnd::unsubscribe() {
    added.reset();
    replaced.reset();
    removed.reset();
    cleared.reset();
    savedChanged.reset();
}

void PriceAlertWnd::fillFromList() {
    if (!list) return;
    list->RemoveAll();
    RawPriceAlertList* alerts = alertList();
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    // The index moves on only when the alert stays, because removeAt shifts the next one into its
    // place. With alerts A, B, C and B removed at 1, C is then at 1 and is looked at next.
    for (int i = 0; alerts && i < alerts->size();) {
        CControlUI* row = createAlertRow(*alerts->get(i));
        if (row) {
            list->Add(row);
            ++i;
        } else if (coins && coins->hasFuturesContracts()) {
            // Its coin is gone for good (a delivered contract): the alert goes too.
            alerts->removeAt(i);
        } else {
            ++i;  // the contracts may still come
        }
    }
    if (list->GetCount() > 0) {
        list->EnsureVisible(0);
        list->SelectItem(0);
    }
}

CControlUI* PriceAlertWnd::createAlertRow(const RawPriceAlert& alert) {
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    auto coin = coins ? coins->find(alert.symbol) : nullptr;
    if (!coin) return nullptr;
    CDialogBuilder builder;
    CControlUI* row = builder.Create(L"priceAlertItem.xml", STRINGorID(), this, &m_PaintManager);
    if (!row) return nullptr;
    // Widened through unsigned so that a negative id is not sign-extended in a 64-bit tag: -1
    // becomes 0xFFFFFFFF. rowOfAlert converts the same way, and alertIndexOfRow casts back to int.
    row->SetTag(static_cast<UINT_PTR>(static_cast<unsigned>(alert.id)));
    CControlUI* status = m_PaintManager.FindSubControlByName(row, L"status");
    CControlUI* button = m_PaintManager.FindSubControlByName(row, L"btn");
    // Running, stopped, or triggered (any other status): the state's text, colour and
    // picture, and what the row's button does to it.
    struct StateLook {
        const wchar_t* text;
        const wchar_t* colour;
        const wchar_t* image;
        const wchar_t* button;
    };
    // The order is tied to the index chosen below: 0 running, 1 stopped, 2 anything else.
    static const StateLook kLooks[] = {
        {L"执行中", L"#ff2aa85f", L"", L"停止"},
        {L"已停止", L"#fffff600", L"", L"开启"},
        {L"", nullptr, L"file='pa_alarm.png' dest='20,10,36,26'", L"知道了"},
    };
    const StateLook& look = kLooks[alert.status == RawPriceAlert::kActive    ? 0
                                   : alert.status == RawPriceAlert::kStopped ? 1
                                                                             : 2];
    if (status) {
        // A running or stopped state myPA.db does not hold yet is not shown as one: it would
        // be gone at the next start. The button still says what the alert does now.
        const bool unsaved = alert.status != RawPriceAlert::kTriggered && !isSaved(alert);
        status->SetText(unsaved ? L"未保存" : look.text);
        if (look.colour) status->SetAttribute(L"textcolor", unsaved ? L"#ffdb5542" : look.colour);
        status->SetBkImage(look.image);
    }
    if (button) button->SetText(look.button);
    setRowText(m_PaintManager, row, L"symbol", L"当" + coin->longName + L"价格");
    setRowText(m_PaintManager, row, L"comp", alert.below ? L"小于" : L"大于");
    setRowText(m_PaintManager, row, L"price",
               Velmor::NData::getCurrencySign(alert.price_unit) + Velmor::Util::doubleToWString(alert.price, 2, true));
    setRowText(m_PaintManager, row, L"sound", alert.sound ? L"声音预警" : L"");
    setRowText(m_PaintManager, row, L"flash", alert.flash ? L"任务栏闪动" : L"");
    return row;
}

int PriceAlertWnd::rowOfAlert(int id) const {
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (list->GetItemAt(i)->GetTag() == static_cast<UINT_PTR>(static_cast<unsigned>(id))) return i;
    return -1;
}

// Goes from the row to its id and from the id to the alert's index. It gives -1 for a row out of
// range or an alert no longer in the list, so a selection of -1 can be passed in unchecked.
int PriceAlertWnd::alertIndexOfRow(int row) const {
    RawPriceAlertList* alerts = alertList();
    if (!alerts || !list || row < 0 || row >= list->GetCount()) return -1;
    auto alert = alerts->find(std::to_string(static_cast<int>(list->GetItemAt(row)->GetTag())));
    return alert ? alerts->indexOf(alert) : -1;
}

void PriceAlertWnd::insertRow(CControlUI* row, int alertIndex) {
    if (!list || !row) return;
    // Rows follow the alerts' order; alerts without a row (their coin is not known yet) are
    // skipped, so the row's place is the number of rows of the alerts before it.
    int at = 0;
    while (at < list->GetCount() && alertIndexOfRow(at) < alertIndex) ++at;
    // With alerts 0 to 3 where 1 has no row, the rows present are alerts 0 and 2; alert 3 passes
    // both and lands at row 2.
    list->AddAt(row, at);
    list->EnsureVisible(at);
    list->SelectItem(at);
}

void PriceAlertWnd::onAlertAdded(AlertRows* alerts, const int& index) {
    insertRow(createAlertRow(*alerts->get(index)), index);
    showUnsaved();
    updateButtons();
}

void PriceAlertWnd::onAlertReplaced(AlertRows* alerts, const int& index) {
    const auto alert = alerts->get(index);
    // The old row must go before the new one is inserted, or the alert would have two. An alert
    // that had no row gets one here if its coin is now known, and one whose new coin is unknown
    // loses its row.
    const int present = rowOfAlert(alert->id);
    if (present >= 0) list->RemoveAt(present);
    insertRow(createAlertRow(*alert), index);
    showUnsaved();
    updateButtons();
}

void PriceAlertWnd::onAlertRemoved(AlertRows* alerts, const int& index) {
    // The alert is still in the list while we are told.
    const int row = rowOfAlert(alerts->get(index)->id);
    if (row >= 0) list->RemoveAt(row);
    showUnsaved();
    updateButtons();
}

int PriceAlertWnd::rowIndexOf(CControlUI* control) const {
    if (!list) return -1;
    // The sender is a button inside the row, while the list knows the row element itself, so the
    // walk goes up through the parents until one has an index.
    for (CControlUI* c = control; c; c = c->GetParent()) {
        const int index = list->GetItemIndex(c);
        if (index >= 0) return index;
    }
    return -1;
}

// Writes a changed copy through set() because a status changed in place would not tell the
// listeners, and the row would keep its old state.
void PriceAlertWnd::storeStatus(int index, int status) {
    RawPriceAlertList* alerts = alertList();
    if (!alerts || index < 0 || index >= alerts->size()) return;
    auto changed = std::make_shared<RawPriceAlert>(*alerts->get(index));
    changed->status = status;
    alerts->set(index, changed);
}

PriceAlertEditWnd* PriceAlertWnd::openEditor(int mode) {
    std::shared_ptr<RawPriceAlert> alert;
    const wchar_t* title = L"NData::PriceAlertAdd";
    if (mode == kModify) {
        RawPriceAlertList* alerts = alertList();
        const int index = alertIndexOfRow(list ? list->GetCurSel() : -1);
        if (!alerts || index < 0) return nullptr;
        alert = alerts->get(index);
        title = L"NData::PriceAlertChildMod";
    } else {
        alert = std::make_shared<RawPriceAlert>();
    }
    auto* editor = new PriceAlertEditWnd(mode, alert);
    if (!editor->Create(m_hWnd, title, 0x96C80000, 0, 2, 20, 800, 200)) {
        delete editor;
        return nullptr;
    }
    // The editor covers this window at the same corner and width but 20 pixels taller, whatever
    // size Create was given: over a window 400 high it is 420 high.
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::MoveWindow(editor->GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top + 20, TRUE);
    editor->postShowModal();
    return editor;
}

void PriceAlertWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click") {
        const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
        if (name == L"closebtn") {
            ShowWindow(false, false);
        } else if (name == L"pa_add") {
            openEditor(kAdd);
        } else if (name == L"pa_mod") {
            if (list && list->GetCurSel() >= 0) openEditor(kModify);
        } else if (name == L"pa_del") {
            RawPriceAlertList* alerts = alertList();
            const int index = alertIndexOfRow(list ? list->GetCurSel() : -1);
            if (alerts && index >= 0) alerts->removeAt(index);
        } else if (name == L"btn") {
            RawPriceAlertList* alerts = alertList();
            const int index = alertIndexOfRow(rowIndexOf(msg.pSender));
            // A stopped alert starts; a running or triggered one stops, so acknowledging a
            // triggered alert leaves it stopped until it is started again.
            if (alerts && index >= 0)
                storeStatus(index, alerts->get(index)->status == RawPriceAlert::kStopped ? RawPriceAlert::kActive
                                                                                          : RawPriceAlert::kStopped);
        } else if (name == L"startAll" || name == L"stopAll") {
            const bool start = name == L"startAll";
            RawPriceAlertList* alerts = alertList();
            // Runs over the alerts and not the rows, so alerts without a row change too. Starting
            // leaves triggered ones as they are; stopping also takes those.
            for (int i = 0; alerts && i < alerts->size(); ++i) {
                const int status = alerts->get(i)->status;
                if (start && status == RawPriceAlert::kStopped) storeStatus(i, RawPriceAlert::kActive);
                if (!start && status != RawPriceAlert::kStopped) storeStatus(i, RawPriceAlert::kStopped);
            }
        }
        return;
    }
    if (msg.sType == L"itemselect" || msg.sType == L"itemclick") updateButtons();
    OWindowImplBase::Notify(msg);
}

LRESULT PriceAlertWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The refill makes up for changes missed while hidden. After a hide it runs before
    // subscribe(), so an alert it drops does not come back through onAlertRemoved.
    if (uMsg == WM_SHOWWINDOW) {
        if (wParam) {
            fillFromList();
            subscribe();
            showUnsaved();
            updateButtons();
        } else {
            unsubscribe();
        }
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT PriceAlertWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYUP && wParam == VK_ESCAPE) {
        bHandled = true;
        ShowWindow(false, false);
        return 0;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT PriceAlertWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The object outlives its window until the final message, so a list change in between must not
    // reach it.
    unsubscribe();
    return OWindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
