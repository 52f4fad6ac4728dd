/*
 * Runs the form that adds a price alert (mode 0) or changes one (mode 1). InitWindow finds the
 * controls, fills the coin combo and shows the given alert in them; when the window appears, a new
 * alert takes the main frame's coin. Notify and MessageHandler route clicks, typing and keys. save
 * checks the fields, builds a new record and puts it into the shared alert list. The alert passed
 * in is only read, and the list is not touched until the checks have passed.
 */
#include "app/PriceAlertEditWnd.h"

#include "app/PriceInput.h"
#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"

using Velmor::NData::RawPriceAlert;

namespace {

const wchar_t kBadPriceText[] = L"请预警条件中输入正确的价格";
const wchar_t kNoAlertWayText[] = L"请至少选择一种预警方式";
const wchar_t kCannotKeepText[] = L"myPA.db 正被其他程序使用或无法读取，此预警无法保存";
// Thresholds above this cannot be typed into the form or stored.
const double kLargestPrice = 999999999999999.0;

// The index of the coin in the coin list (the "symbol" items follow it); -1 when absent.
int coinIndexOf(const std::string& coinKey) {
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    auto coin = coins ? coins->find(coinKey) : nullptr;
    return coin ? coins->indexOf(coin) : -1;
}

}  // namespace

// A null alert is replaced by a default one, so the other methods read the member without
// checking. Inside the initialiser the name means the parameter, which hides the member.
PriceAlertEditWnd::PriceAlertEditWnd(int mode, std::shared_ptr<RawPriceAlert> alert)
    : alert(alert ? std::move(alert) : std::make_shared<RawPriceAlert>()), mode(mode) {}

std::wstring PriceAlertEditWnd::getInfoText() const { return info ? info->GetText() : std::wstring(); }

void PriceAlertEditWnd::setInfo(const wchar_t* text) {
    if (info) info->SetText(text);
}

void PriceAlertEditWnd::InitWindow() {
    title = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"stitle"));
    symbol = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"symbol"));
    comp = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"comp"));
    price = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"price"));
    unit = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"usd_cny"));
    sound = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"sound"));
    flash = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"flash"));
    info = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"info"));
    if (title) title->SetText(mode == 0 ? L"新增价格预警" : L"修改价格预警");
    if (price) price->SetMaxChar(kPriceMaxChars);
    attachNumericInput(price, kPriceDecimals);
    if (symbol) {
        Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
        // Items go in by coin list order, which is what lets an index from coinIndexOf select one.
        // The coin's key is kept as the item's name, and save and onSymbolSelected read it back
        // from there.
        for (int i = 0; coins && i < coins->size(); ++i) {
            auto coin = coins->get(i);
            auto* item = new CListLabelElementUI;
            item->SetText(coin->longName.c_str());
            item->SetName(Velmor::Util::ansiToWide(coin->getKey()).c_str());
            symbol->Add(item);
        }
        symbol->SelectItem(0);
    }
    if (comp) comp->SelectItem(0);
    // Needs the filled combo, because it selects the coin by index. If the alert's coin is not in
    // the list, the first item stays selected.
    showAlert();
}

void PriceAlertEditWnd::showAlert() {
    if (symbol) {
        const int index = coinIndexOf(alert->symbol);
        if (index >= 0) symbol->SelectItem(index);
    }
    if (comp) comp->SelectItem(alert->below ? 1 : 0);
    if (price) {
        // Four decimals, as many as the field takes, so that saving an unchanged alert keeps
        // its threshold.
        price->SetText(alert->price == 0
                           ? L""
                           : Velmor::Util::doubleToWString(alert->price + 1e-8, kPriceDecimals, true).c_str());
    }
    if (sound) sound->Selected(alert->sound);
    if (flash) flash->Selected(alert->flash);
    // Written after the coin, since onSymbolSelected sets this combo too. The stored unit serves
    // directly as the item index.
    if (unit) unit->SelectItem(alert->price_unit);
}

void PriceAlertEditWnd::onSymbolSelected() {
    if (!symbol || !unit) return;
    CControlUI* item = symbol->GetItemAt(symbol->GetCurSel());
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    auto coin = item && coins ? coins->find(Velmor::Util::wideToAnsi(item->GetName())) : nullptr;
    if (!coin) return;
    // The coin's site decides the unit: item 1 for "cn", item 0 for any other. Only a futures coin
    // leaves the choice open to the user.
    unit->SelectItem(coin->getSite() == "cn" ? 1 : 0);
    unit->SetEnabled(coin->kind == Velmor::NData::COIN_FUTURES);
}

void PriceAlertEditWnd::focusPrice() {
    if (!price) return;
    price->SetFocus();
    const long end = static_cast<long>(price->GetText().size());
    // Both ends of the selection lie at the text's length, so nothing is selected and typing
    // continues after the last character.
    price->SetSel(end, end);
}

LRESULT PriceAlertEditWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam) {
        // Only a new alert follows the main frame's coin; an edited one keeps the coin that
        // showAlert selected. Without a main frame or a known coin the selection stays as it was.
        if (mode == 0 && symbol) {
            Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::peekInstance();
            if (frames && frames->frames.containsKey("frame0")) {
                const int index = coinIndexOf(frames->getFrame("frame0")->getCoinKey());
                if (index >= 0) symbol->SelectItem(index);
            }
        }
        handler.postDelayed([this] { focusPrice(); }, kFocusDelayMs);
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void PriceAlertEditWnd::save() {
    // The checks stop at the first failure, put its reason in the message line and leave the form
    // open for correction.
    if (const wchar_t* refused = refuseNumericEdit(price, kPriceDecimals)) {
        setInfo(refused);
        return;
    }
    const double value = readNumericEdit(price);
    // Written as !(value > 0) so that a NaN is refused as well: comparisons with NaN are false,
    // and value <= 0 would let it through.
    if (!price || !(value > 0) || value > kLargestPrice) {
        setInfo(kBadPriceText);
        return;
    }
    // A control absent from the skin counts as not selected.
    if (!(sound && sound->IsSelected()) && !(flash && flash->IsSelected())) {
        setInfo(kNoAlertWayText);
        return;
    }
    Velmor::NData::RawPriceAlertList* alerts = Velmor::NData::RawPriceAlertList::getInstance();
    CControlUI* coinItem = symbol ? symbol->GetItemAt(symbol->GetCurSel()) : nullptr;
    if (!alerts || !coinItem) return;
    // The alerts' file could not be read at start: an alert taken now would be shown, never
    // saved, and might take an id the file already has.
    Velmor::NData::PriceAlertManager* manager = Velmor::NData::PriceAlertManager::getInstance();
    if (mode == 0 && manager && !manager->canKeepNewAlerts()) {
        setInfo(kCannotKeepText);
        return;
    }
    auto record = std::make_shared<RawPriceAlert>();
    // One above the largest id in the list, so 7 gives 8. An edited alert gets a new id too, taken
    // while its old record is still listed, so the two differ.
    record->id = alerts->getMaxId() + 1;
    record->symbol = Velmor::Util::wideToAnsi(coinItem->GetName());
    // Mirrors showAlert, where item 1 stands for below and item 0 for not below.
    record->below = comp && comp->GetCurSel() != 0 ? 1 : 0;
    record->price = value;
    record->sound = sound && sound->IsSelected();
    record->flash = flash && flash->IsSelected();
    record->status = RawPriceAlert::kActive;
    // No selection (-1) and item 0 both give kUsd; a later item gives kCny.
    record->price_unit = unit && unit->GetCurSel() > 0 ? RawPriceAlert::kCny : RawPriceAlert::kUsd;
    if (mode == 1) {
        // The edited alert by its id: a trigger meanwhile may have replaced its object.
        if (auto present = alerts->find(alert->getId())) alerts->removeAt(alerts->indexOf(present));
    }
    alerts->add(record);
    Close(IDOK);
}

void PriceAlertEditWnd::Notify(TNotifyUI& msg) {
    // A message without a sender gets an empty name, which matches none of the buttons below.
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (msg.sType == L"click") {
        if (name == L"closebtn" || name == L"pa_canl") {
            Close(IDCANCEL);
            return;
        }
        if (name == L"pa_save") {
            save();
            return;
        }
        // Clears a complaint save may have left about the missing alert way. The click still goes
        // on to the base class.
        if (name == L"sound" || name == L"flash") setInfo(L"");
    } else if (msg.sType == L"textchanged" && msg.pSender == price) {
        // The message line says why a text the edit cannot take is refused, and is empty
        // otherwise.
        const wchar_t* reason = filterNumericEdit(price, kPriceDecimals).reason;
        setInfo(reason ? reason : L"");
    } else if (msg.sType == L"itemselect" && msg.pSender == symbol) {
        onSymbolSelected();
    }
    OWindowImplBase::Notify(msg);
}

LRESULT PriceAlertEditWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP) {
        // Keys are held back only while the price field has the focus; elsewhere they pass.
        if (price && m_PaintManager.GetFocus() == price && isPriceKeyBlocked(price, uMsg, wParam)) {
            bHandled = true;
            return 0;
        }
        // Escape acts on release, and leaves through the same cancel result as the close and
        // cancel buttons.
        if (uMsg == WM_KEYUP && wParam == VK_ESCAPE) {
            bHandled = true;
            Close(IDCANCEL);
            return 0;
        }
    }
    // Right button presses end here and do not reach the base class.
    if (uMsg == WM_RBUTTONDOWN) {
        bHandled = true;
        return 0;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}
