#pragma once
// The modal form of one price alert: coin, condition (above or below), threshold, its unit
// for contracts (USD or CNY) and the alert ways (sound, window flashing). Saving checks the
// threshold (a plain positive decimal number; a comma, a blank or anything else is refused
// with a message, never read as 0) and that an alert way is chosen, and keeps the form open
// with a message otherwise. A saved alert gets a new id; a modified one replaces the old.
//
// The price edit refuses keys that cannot make a price and keeps at most 4 decimals.
//
// Ownership: made with `new` per use; deletes itself after its final message.
// Threading: UI thread only.

#include <memory>

#include "app/controls/OWindowImplBase.h"
#include "store/RawPriceAlert.h"

class PriceAlertEditWnd : public OWindowImplBase {
public:
    static constexpr unsigned kFocusDelayMs = 200;
    static constexpr int kPriceDecimals = 4;
    static constexpr int kPriceMaxChars = 15;

    PriceAlertEditWnd(int mode, std::shared_ptr<Velmor::NData::RawPriceAlert> alert);

    // Checks the form and, when it holds, stores the alert and closes; otherwise the form
    // stays open with the reason in "info".
    void save();
    std::wstring getInfoText() const;
    int getMode() const { return mode; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"VqOPriceAlertEditWnd"; }
    CDuiString GetSkinFile() override { return L"priceAlertEdit.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    void showAlert();
    void onSymbolSelected();
    void focusPrice();
    void setInfo(const wchar_t* text);

    CLabelUI* title = nullptr;
    CComboUI* symbol = nullptr;
    CComboUI* comp = nullptr;
    CEditUI* price = nullptr;
    CComboUI* unit = nullptr;
    COptionUI* sound = nullptr;
    COptionUI* flash = nullptr;
    CLabelUI* info = nullptr;
    std::shared_ptr<Velmor::NData::RawPriceAlert> alert;
    int mode;
};
