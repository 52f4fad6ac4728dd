/*
 * Runs the borrow window: it shows what the account may borrow in one currency, takes an amount
 * and an optional coupon, and submits them as a background task. The shared model sits in the
 * middle: input and new figures are written to it, and its change notices drive the labels, the
 * alert and the window height through onDataChanged. The account is fixed when the window is
 * initialised, and the window closes once that account is no longer the current, logged in one. At
 * most one submit task is held at a time.
 */
#include "ui/spot/SpotBorrowWnd.h"

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/system/system.h"
#include "rest/requests/RequestKind.h"
#include "spot/BorrowAccountList.h"
#include "spot/BorrowAccountManager.h"
#include "tasks/BorrowTasks.h"
#include "ui/spot/CBorrowCouponsList.h"
#include "ui/spot/CBorrowToolTipWnd.h"

using namespace Velmor;

const wchar_t* const SpotBorrowWnd::kSucceededText = L"借款成功";
const wchar_t* const SpotBorrowWnd::kFailedPrefix = L"借款失败,";

namespace {

const wchar_t* const kSpotBorrowNoCoupon = L"使用融资融币免息卷";
const DWORD kSpotBorrowGreen = 0xFF03A103;
const DWORD kSpotBorrowRed = 0xFFDB5542;
// Borrowed sums are typed with at most two decimals.
const int kBorrowDecimals = 2;

}  // namespace

// Without a current account create answers null, nothing is shown and the caller gets null too.
SpotBorrowWnd* SpotBorrowWnd::open(HWND owner) {
    SpotBorrowWnd* window = create(owner);
    if (window) window->postShowModal();
    return window;
}

SpotBorrowWnd* SpotBorrowWnd::create(HWND owner) {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() < 0) return nullptr;
    auto* window = new SpotBorrowWnd("frame0");
    window->Create(owner, L"SpotBorrowWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                   WS_EX_TOOLWINDOW, 0, 0, 500, 394);
    // Paired with the popupClosed notice in the destructor, so the frame hears one closing for
    // each opening.
    window->frame->popupOpened.notify(*window->frame);
    window->CenterWindow();
    return window;
}

SpotBorrowWnd::SpotBorrowWnd(const std::string& frameName)
    : NData::FrameNamedObject(frameName),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())),
      model(std::make_shared<NData::CBorrowData>()) {
    // These callbacks are registered and removed by address, so they live as members. Binding them
    // here registers nothing yet: InitWindow, onShown and submit do that.
    modelCallback = [this](NData::CBorrowData::ItemChangeType type) { onDataChanged(type); };
    borrowCallback = [this](Util::List<std::shared_ptr<NData::BorrowAccount>>*, const int& index) {
        onBorrowAccountReplaced(index);
    };
    submitCallback = [this](const OS::Task& task) { onSubmitChanged(task); };
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
}

// A submitted task can outlive the window. It is not cancelled here, only its callback is removed,
// so that a late state change does not call into a destroyed object.
SpotBorrowWnd::~SpotBorrowWnd() {
    if (submitTask) submitTask->stateChanged.remove(&submitCallback);
    if (auto* list = NData::BorrowAccountList::peekInstance()) list->replaced.remove(&borrowCallback);
    model->listeners.remove(&modelCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
    frame->popupClosed.notify(*frame);
}

void SpotBorrowWnd::InitWindow() {
    tabCash = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"tab_cny"));
    tabBtc = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"tab_btc"));
    tabLtc = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"tab_ltc"));
    amountEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"amount_edit"));
    attachNumericInput(amountEdit, kBorrowDecimals);
    alert = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"alert"));
    borrowButton = m_PaintManager.FindControl(L"borrow");
    useCoupons = m_PaintManager.FindControl(L"use_coupons");
    couponsLayout = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"coupons_list_layout"));
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // Taken once and kept: later steps work with this account and not with whichever one is
    // current by then.
    if (accounts->getCurrentIndex() >= 0) account = accounts->getCurrent();
    accounts->currentChanged.add(&accountCallback);
}

// Compares the account objects and not their names, so another object with the same name counts as
// a different account.
bool SpotBorrowWnd::accountUsable() const {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    return account && account->isLoggedIn() && accounts->getCurrentIndex() >= 0 && accounts->getCurrent() == account;
}

void SpotBorrowWnd::onAccountChanged() {
    if (!accountUsable()) Close();
}

LRESULT SpotBorrowWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Both listeners are removed on every show and hide and added back only by onShown. A repeated
    // show message therefore cannot register them twice, and a hidden window no longer reacts to
    // new figures.
    if (uMsg == WM_SHOWWINDOW) {
        if (auto* list = NData::BorrowAccountList::peekInstance()) list->replaced.remove(&borrowCallback);
        model->listeners.remove(&modelCallback);
        if (wParam) onShown();
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void SpotBorrowWnd::onShown() {
    if (!accountUsable()) {
        Close();
        return;
    }
    // Both listeners go in before the figures are asked for and set, so that the change notice of
    // setBorrowAccount already redraws the window and a later answer to the request is not missed.
    NData::BorrowAccountList::getInstance()->replaced.add(&borrowCallback);
    model->listeners.add(&modelCallback);
    std::shared_ptr<NData::BorrowAccount> figures = NData::BorrowAccountManager::getInstance()->requestBorrowAccount(account);
    model->site = account->getFirstNamePart();
    if (tabCash) tabCash->Selected(true);
    if (figures) model->setBorrowAccount(figures->info[NData::kLendCash], NData::kLendCash);
    if (couponsLayout) {
        couponsLayout->RemoveAll();
        couponStrip = new CBorrowCouponsList(this, &m_PaintManager, model);
        couponsLayout->Add(couponStrip);
    }
    if (tabCash) tabCash->SetText(model->site == "cn" ? L"CNY" : L"USD");
    // Reads the model's site and currency, so it has to come after both have been set above.
    applyMinimum();
    fitHeight();
}

// ---- the model's changes ----

void SpotBorrowWnd::onDataChanged(NData::CBorrowData::ItemChangeType type) {
    // Three groups of changes: new figures redraw everything, a coupon click only rewrites the
    // coupon button, and a new message only touches the alert. The height is fitted after each of
    // them, because the coupon area may have changed.
    if (type >= NData::CBorrowData::CashItem && type <= 3) {
        refreshAll();
    } else if (type >= NData::CBorrowData::FirstCouponClicked && type <= NData::CBorrowData::ThirdCouponClicked) {
        const std::wstring chosen = selectedCouponText();
        setCouponButton(chosen.empty() ? std::wstring(kSpotBorrowNoCoupon) : chosen, L"icon_cut.png");
    } else if (type == NData::CBorrowData::MessageChanged) {
        if (alert) {
            const std::wstring message = model->getMessage();
            alert->SetText(message.c_str());
            // The colour follows from the text itself: only the exact success text is green, so a
            // reworded success message would turn red unless it is this same constant.
            alert->SetTextColor(message == kSucceededText ? kSpotBorrowGreen : kSpotBorrowRed);
        }
    }
    fitHeight();
}

// Empty when no coupon is chosen or the current figures do not offer the chosen one; both callers
// then put the default caption in its place. The coupon's texts are updated first, because
// couponValueText is read from the model's item right after.
std::wstring SpotBorrowWnd::selectedCouponText() {
    const std::string id = model->getSelectedCouponId();
    const int index = id.empty() ? -1 : model->findCoupon(id);
    if (index < 0) return std::wstring();
    model->updateCouponTexts(index);
    return L"已选免息" + model->getItem().couponValueText + L"融资融币免息券";
}

void SpotBorrowWnd::refreshAll() {
    const std::wstring sign = model->getCurrencySign();
    const NData::BorrowItem item = model->getItem();
    auto set = [this](const wchar_t* name, const std::wstring& text) {
        CControlUI* c = m_PaintManager.FindControl(name);
        if (c) c->SetText(text.c_str());
        return c;
    };
    set(L"leverage", L"您当前可享受" + item.rateLevelText + L"倍杠杆");
    const std::wstring outstanding = sign + item.canBorrowText;
    if (CControlUI* c = set(L"outstanding", outstanding)) {
        // The label is sized by character count, 7 pixels each, with 4 more pixels for the yuan
        // sign than for the others. "$123.45" has 7 characters and gets 51 pixels, "￥123.45" gets
        // 55.
        const int extra = outstanding.find(L"￥") != std::wstring::npos ? 6 : 2;
        c->SetFixedWidth(7 * static_cast<int>(outstanding.size()) + extra);
    }
    if (CControlUI* c = m_PaintManager.FindControl(L"outstanding_info")) c->SetVisible(item.isopen == 1);
    set(L"applied_to_borrow", sign + item.alreadyBorrowText);
    set(L"borrow_up_to", sign + item.borrowBalanceText);
    set(L"coin_type", sign);
    set(L"daily_rate", item.minRateText + L"%");
    showSafety(item);

    if (couponStrip) {
        couponStrip->setPage(0);
        couponStrip->fill();
        couponStrip->updatePaging();
    }
    // A chosen coupon that the new figures no longer offer is chosen no more.
    if (!model->getSelectedCouponId().empty() && model->findCoupon(model->getSelectedCouponId()) < 0)
        model->clearSelectedCoupon();
    // Read after the stale choice was dropped above, so the button cannot go on naming a coupon
    // that is gone.
    std::wstring text = selectedCouponText();
    if (text.empty()) text = kSpotBorrowNoCoupon;
    std::wstring image = L"icon_add_to.png";
    // couponArea is what fitHeight works from: 0 hides the whole coupon row, 1 shows the row
    // alone, 2 shows the row and the open strip. couponsExpanded is left alone when there are no
    // coupons, so the strip opens again once figures with coupons come back.
    if (item.coupons.empty()) {
        couponArea = 0;
    } else if (couponsExpanded) {
        couponArea = 2;
        image = L"icon_cut.png";
    } else {
        couponArea = 1;
    }
    setCouponButton(text, image);

    // keepInput is raised while fresh figures for the same currency arrive, so a half-typed amount
    // and the current message survive. On a currency switch it is down and both are cleared.
    if (!keepInput) {
        if (amountEdit) amountEdit->SetText(L"");
        updateAmountHint();
        if (alert) alert->SetText(L"");
    }
}

// Each lower bound belongs to the better band: 180 is still green, 179.9 is yellow, 150 is yellow
// and 149.9 is red. At exactly 110 and below no band is set, and the empty text tells showSafety
// so.
SpotBorrowWnd::Safety SpotBorrowWnd::safetyOf(double r) {
    Safety s;
    if (r >= 180) s = Safety{L"安全", kSpotBorrowGreen, L"green.png"};
    else if (r >= 150) s = Safety{L"预警", 0xFFF39800, L"yellow.png"};
    else if (r > 110) s = Safety{L"危险", 0xFFEF4832, L"red.png"};
    return s;
}

void SpotBorrowWnd::showSafety(const NData::BorrowItem& item) {
    const double r = item.lendScale;
    const Safety s = safetyOf(r);
    auto* text = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"safe_text"));
    CControlUI* bar = m_PaintManager.FindControl(L"safe_progress");
    CControlUI* percent = m_PaintManager.FindControl(L"safe_percent");
    // The bar control carries either the band's picture or the no-loan text, so each branch clears
    // the one that the other branch sets.
    if (s.text.empty()) {
        if (text) text->SetVisible(false);
        if (bar) {
            bar->SetBkImage(L"");
            bar->SetText(L"暂无借款");
        }
        if (percent) percent->SetVisible(false);
        return;
    }
    if (text) {
        text->SetVisible(true);
        text->SetText(s.text.c_str());
        text->SetTextColor(s.colour);
    }
    if (bar) {
        bar->SetText(L"");
        bar->SetBkImage((L"file='" + s.image + L"' source='0,0,60,8' dest='0,5,60,13'").c_str());
    }
    if (percent) {
        percent->SetVisible(true);
        // From 300 up the exact figure gives way to a fixed text; 299 still shows the ratio's own
        // text in brackets.
        percent->SetText(r >= 300 ? L"(>300%)" : (L"(" + item.lendScaleText + L"%)").c_str());
    }
}

// An empty text means keep the caption and its width and change only the icon, which is how
// toggleCoupons uses it. The width allows 14 pixels a character plus 6, so the default caption of
// 9 characters gets 132.
void SpotBorrowWnd::setCouponButton(const std::wstring& text, const std::wstring& image) {
    if (!useCoupons) return;
    if (!text.empty()) {
        useCoupons->SetText(text.c_str());
        useCoupons->SetFixedWidth(14 * static_cast<int>(text.size()) + 6);
    }
    useCoupons->SetAttribute(L"normalimage", (L"file='" + image + L"' source='0,0,14,14' dest='0,2,14,16'").c_str());
}

// The wish to see the strip is flipped even when couponArea is 0, but the area then stays 0 and
// the height does not change.
void SpotBorrowWnd::toggleCoupons() {
    couponsExpanded = !couponsExpanded;
    const wchar_t* image = couponsExpanded ? L"icon_cut.png" : L"icon_add_to.png";
    // Without coupons there is no strip to open.
    if (couponArea != 0) couponArea = couponsExpanded ? 2 : 1;
    setCouponButton(std::wstring(), image);
    fitHeight();
}

// The full height belongs to the open strip; a closed strip takes off its own height, and a
// missing coupon row takes off the row's height as well. The top-left corner and the width are
// kept, and the window is moved only when its height really differs.
void SpotBorrowWnd::fitHeight() {
    const int target = couponArea == 2 ? kBaseHeight
                       : couponArea == 1 ? kBaseHeight - kStripHeight
                                         : kBaseHeight - kStripHeight - kCouponRowHeight;
    if (CControlUI* row = m_PaintManager.FindControl(L"coupons_row")) row->SetVisible(couponArea != 0);
    if (couponsLayout) couponsLayout->SetVisible(couponArea == 2);
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    if (rc.bottom - rc.top != target) ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, target, TRUE);
}

// ---- input ----

void SpotBorrowWnd::selectCurrency(int currency) {
    // A click on the tab already shown is ignored, so it neither wipes the typed amount nor sends
    // another request.
    if (currency == model->getCurrency() || !accountUsable()) return;
    std::shared_ptr<NData::BorrowAccount> figures = NData::BorrowAccountManager::getInstance()->getBorrowAccount(account);
    // The coupon choice belongs to the old currency, so it is dropped before the new figures are
    // set and drawn.
    model->clearSelectedCoupon();
    if (figures) model->setBorrowAccount(figures->info[currency], currency);
    applyMinimum();
    // The figures at hand are shown at once and newer ones are asked for last; those come back
    // through onBorrowAccountReplaced, which keeps whatever was typed meanwhile.
    NData::BorrowAccountManager::getInstance()->requestBorrowAccountCurrency(currency, account);
}

// Each minimum is stored with a message that spells out the same figure, so the two must be
// changed together. The default branch takes cash and any other value that is neither BTC nor LTC,
// and only there does the site pick the currency's name.
void SpotBorrowWnd::applyMinimum() {
    switch (model->getCurrency()) {
        case NData::kLendBtc:
            model->minimumAmount = 0.1;
            model->minimumMessage = L"借款BTC数量不能低于0.1";
            break;
        case NData::kLendLtc:
            model->minimumAmount = 1.0;
            model->minimumMessage = L"借款LTC数量不能低于1.0";
            break;
        default:
            model->minimumAmount = 100.0;
            model->minimumMessage = model->site == "cn" ? L"借款CNY数量不能低于100.0" : L"借款USD数量不能低于100.0";
            break;
    }
}

// The hint is a separate label and does not follow the edit by itself, so this is called after the
// code empties the edit as well as after typing.
void SpotBorrowWnd::updateAmountHint() {
    CControlUI* hint = m_PaintManager.FindControl(L"amount_label");
    if (hint && amountEdit) hint->SetVisible(amountEdit->GetText().empty());
}

void SpotBorrowWnd::setBorrowEnabled(bool enabled) {
    if (!borrowButton) return;
    borrowButton->SetEnabled(enabled);
    borrowButton->SetBkColor(enabled ? kSpotBorrowGreen : 0xFFB4B6BA);
}

// Does not touch the alert directly: the model's change notice brings the text there through
// onDataChanged, so it is displayed only while the model listener is registered.
void SpotBorrowWnd::showMessage(const std::wstring& text) {
    model->setMessage(text);
}

void SpotBorrowWnd::submit() {
    // submitTask stays set until its task ends, which blocks a second submit in the meantime;
    // outcomeUnknown blocks for good once a result could not be learned.
    if (submitTask || outcomeUnknown || !accountUsable() || !amountEdit) return;
    // A text the edit cannot take as its number is no number: nothing goes out.
    if (const wchar_t* refused = refuseNumericEdit(amountEdit, kBorrowDecimals)) {
        showMessage(refused);
        return;
    }
    model->setAmountText(amountEdit->GetText().c_str());
    if (!model->validateAmount()) return;
    API::BorrowSubmitParam param;
    param.site = account->getFirstNamePart();
    const std::wstring sign = model->getCurrencySign();
    // The two money signs share one symbol, and param.site tells the yuan from the dollar. The
    // sign comes from the model, so the symbol follows the currency shown.
    if (sign == L"￥" || sign == L"$") param.symbol = "3";
    else if (sign == L"฿") param.symbol = "1";
    else if (sign == L"Ł") param.symbol = "2";
    param.amount = Util::wideToAnsi(model->getAmountText());
    param.rate = Util::wideToAnsi(model->getItem().minRateText);
    param.couponId = model->getSelectedCouponId();
    auto task = std::make_shared<TASK::BorrowSubmitTask>(param, account);
    // The callback and submitTask are in place before the task is handed over, because
    // onSubmitChanged ignores any task that is not submitTask and an early state change would be
    // lost.
    task->stateChanged.add(&submitCallback);
    submitTask = task;
    setBorrowEnabled(false);
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // A borrow of this account is on its way already (another window): nothing is sent.
        task->stateChanged.remove(&submitCallback);
        submitTask.reset();
        setBorrowEnabled(true);
    }
}

// Follows the held task from start to end: running or cancelling only clears the message, and
// every other state releases the task, settles the button and shows the result.
void SpotBorrowWnd::onSubmitChanged(const OS::Task& task) {
    if (&task != submitTask.get()) return;
    const OS::TaskState state = task.getState();
    if (state == OS::TASK_RUNNING || state == OS::TASK_CANCELLING) {
        showMessage(std::wstring());
        return;
    }
    // Copied before the reset below, which may let go of the last reference to the task that the
    // parameter refers to.
    const std::wstring errorText = static_cast<const TASK::BorrowSubmitTask&>(task).getErrorText();
    submitTask->stateChanged.remove(&submitCallback);
    submitTask.reset();
    std::wstring message;
    // A task that ended neither in success nor in failure leaves the message empty. The typed
    // amount is cleared on success only, so after a failure it is still there to be sent again.
    if (state == OS::TASK_SUCCEEDED) {
        const int currency = model->getCurrency();
        NData::BorrowAccountManager::getInstance()->requestBorrowAccountCurrency(
            currency == NData::kLendBtc || currency == NData::kLendLtc ? currency : NData::kLendCash, account);
        message = kSucceededText;
        if (amountEdit) amountEdit->SetText(L"");
        updateAmountHint();
    } else if (state == OS::TASK_FAILED && errorText == API::kOutcomeUnknownText) {
        // The borrow may stand: this window sends it no more.
        outcomeUnknown = true;
        message = errorText;
    } else if (state == OS::TASK_FAILED) {
        message = kFailedPrefix + errorText;
    }
    // The button comes back after an ordinary end but stays grey after an unknown outcome, where a
    // second click might borrow twice.
    setBorrowEnabled(!outcomeUnknown);
    showMessage(message);
}

// Takes fresh figures only for this window's own account, matched by name. The index is checked
// against the list's current size before it is used.
void SpotBorrowWnd::onBorrowAccountReplaced(int index) {
    if (!accountUsable()) return;
    NData::BorrowAccountList* list = NData::BorrowAccountList::getInstance();
    if (index < 0 || index >= list->size() || list->get(index)->getName() != account->getName()) return;
    model->site = account->getFirstNamePart();
    const int currency = model->getCurrency();
    // The currency indexes the info array below, so a negative one must stop here.
    if (currency < 0) return;
    // Raised before setBorrowAccount, because its change notice leads to refreshAll, and lowered
    // right after, so that a later currency switch clears the input again.
    keepInput = true;
    model->setBorrowAccount(list->get(index)->info[currency], currency);
    keepInput = false;
}

// ---- tooltip and pages ----

void SpotBorrowWnd::showTip(int which) {
    // One tip window is reused for both texts; it is created on first need, with this window as
    // its parent.
    CBorrowToolTipWnd* tip = CBorrowToolTipWnd::instance();
    if (!tip) tip = new CBorrowToolTipWnd(m_hWnd);
    const NData::BorrowItem item = model->getItem();
    const wchar_t* anchorName = which == 0 ? L"outstanding_info" : L"safe_text";
    const int shift = which == 0 ? 91 : 88;
    if (which == 0) tip->setText(L"当前融资融币额度已满，此处只显示您能够立即借到的金额。");
    else
        tip->setText(L"(交易账户总资产-手续费)/借款金额" +
                     (item.lendScale >= 300 ? std::wstring(L">300%") : L"=" + item.lendScaleText + L"%"));
    CControlUI* anchor = m_PaintManager.FindControl(anchorName);
    if (!anchor) return;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // The tip is 200 by 60 and sits directly above its anchor, moved left by the shift. With the
    // window at 100,300 and the ratio label at 250,200 inside it, the tip lands at 262,440.
    const RECT& pos = anchor->GetPos();
    ::MoveWindow(tip->GetHWND(), window.left + pos.left - shift, window.top + pos.top - 60, 200, 60, TRUE);
    // The second argument keeps the focus where it is, so a tip that appears on hover does not
    // interrupt typing in the amount box.
    tip->ShowWindow(true, false);
}

void SpotBorrowWnd::hideTip() {
    CBorrowToolTipWnd* tip = CBorrowToolTipWnd::instance();
    if (!tip) tip = new CBorrowToolTipWnd(m_hWnd);
    tip->hide();
}

void SpotBorrowWnd::openPage(const wchar_t* path) {
    // The China site's pages serve both sites. Over https only: the shell opens nothing else.
    auto site = NData::ExchangeList::getInstance()->find("cn");
    // Without the "cn" entry there is no host to build the address from, and the click does
    // nothing. The path is appended as it is, so it must begin with a slash.
    if (!site) return;
    const std::wstring url = L"https://" + Util::utf8ToWide(site->webHost) + path;
    ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void SpotBorrowWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closebtn") Close();
        else if (name == L"tab_cny") selectCurrency(NData::kLendCash);
        else if (name == L"tab_btc") selectCurrency(NData::kLendBtc);
        else if (name == L"tab_ltc") selectCurrency(NData::kLendLtc);
        else if (name == L"leverage_info") openPage(L"/about/fees.do");
        else if (name == L"margin_lending_agreement") openPage(L"/t-1008855.html");
        else if (name == L"borrow") submit();
        else if (name == L"use_coupons") toggleCoupons();
        else if (name == L"outstanding_info") showTip(0);
        else if (name == L"safe_text") showTip(1);
    } else if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        if (msg.pSender == amountEdit) {
            // The filter runs first and may rewrite the edit's text, so the hint below is set from
            // what is left. The reason is weighed against the message now shown, and a null answer
            // leaves that message alone.
            const wchar_t* reason = filterNumericEdit(amountEdit, kBorrowDecimals).reason;
            if (const wchar_t* m = numericMessageAfterChange(reason, model->getMessage()))
                showMessage(m);
        }
        updateAmountHint();
    } else if (msg.sType == DUI_MSGTYPE_MOUSEENTER) {
        if (name == L"outstanding_info") showTip(0);
        else if (name == L"safe_text") showTip(1);
    } else if (msg.sType == DUI_MSGTYPE_MOUSELEAVE) {
        if (name == L"outstanding_info" || name == L"safe_text") hideTip();
    }
    // The strip gets each message that has a sender, after the window's own handling, including
    // those the window has already acted on.
    if (couponStrip) couponStrip->Notify(msg);
}
