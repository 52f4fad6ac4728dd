/*
 * Shows two pairs of options for the futures display settings and writes a click on one of them to
 * the property store. The show message loads the stored values into the options, so the popup
 * reflects the settings at the moment it appears. Data then flows the other way, from Notify to
 * the store, and no copy of the choice is kept here.
 */
#include "ui/futures/FuturesDisplaySettingWnd.h"

#include "model/Frame.h"
#include "store/PropertyManager.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

FuturesDisplaySettingWnd::FuturesDisplaySettingWnd(const std::string& frameName)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)) {}

FuturesDisplaySettingWnd::~FuturesDisplaySettingWnd() = default;

// Created with a provisional size and then moved: for x = 300 and y = 50 the popup covers 296 to
// 496 across and 50 to 136 down. The second argument of ShowWindow leaves the focus alone.
HWND FuturesDisplaySettingWnd::popupAt(HWND owner, int x, int y) {
    HWND h = Create(owner, L"FuturesDisplaySettingWnd", WS_VISIBLE | WS_OVERLAPPEDWINDOW, HoverPopup::kExStyle, 0, 0,
                    200, 200);
    if (!h) return nullptr;
    ::MoveWindow(h, x - 4, y, 200, 86, TRUE);
    ShowWindow(true, false);
    return h;
}

void FuturesDisplaySettingWnd::InitWindow() {
    dollar = FuturesUi::findControl<COptionUI>(m_PaintManager, L"dollar");
    rmb = FuturesUi::findControl<COptionUI>(m_PaintManager, L"rmb");
    contractNumber = FuturesUi::findControl<COptionUI>(m_PaintManager, L"contractnumber");
    contractCoin = FuturesUi::findControl<COptionUI>(m_PaintManager, L"contractcoin");
    coinName = m_PaintManager.FindControl(L"coinname");
}

void FuturesDisplaySettingWnd::showSettings() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const int64_t currency = settings->getInt64("showCurrencyType");
    const int64_t contract = settings->getInt64("showContractType");
    // Selecting an option here writes nothing back, because Notify stores on click and not on
    // selectchanged. A stored value other than 0 or 1 selects neither option of its pair.
    if (currency == 0 && dollar) dollar->Selected(true);
    if (currency == 1 && rmb) rmb->Selected(true);
    if (contract == 0 && contractNumber) contractNumber->Selected(true);
    if (contract == 1 && contractCoin) contractCoin->Selected(true);
    if (coinName) coinName->SetText(FuturesUi::coinWordOf(*frame) == "BTC" ? L"BTC" : L"LTC");
}

LRESULT FuturesDisplaySettingWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam) showSettings();
    bHandled = FALSE;
    return 0;
}

void FuturesDisplaySettingWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == L"click") {
        // The settings store and announce only a real change.
        NData::PropertyManager* settings = NData::PropertyManager::getInstance();
        if (name == L"dollar") settings->setInt64("showCurrencyType", 0);
        else if (name == L"rmb") settings->setInt64("showCurrencyType", 1);
        else if (name == L"contractnumber") settings->setInt64("showContractType", 0);
        else if (name == L"contractcoin") settings->setInt64("showContractType", 1);
    } else if (msg.sType == L"mouseenter" && name == L"shield") {
        Close();
    }
}
