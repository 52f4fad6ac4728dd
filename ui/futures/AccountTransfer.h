#pragma once
// The state of the transfer form: what can leave the spot and the futures account per coin
// (texts as the spot record keeps them), the coin, the two account names, the error text and
// the amount typed; and the change codes the transfer window follows.
//
// A copy shares the listener list of the record it was copied from, so that the drop list of
// the transfer window, which works on a copy, tells the window which account became the
// source.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"

class AccountTransfer : public Velmor::OS::Object {
    VELMOR_CLASS_ID(AccountTransfer, Velmor::OS::Object)
public:
    enum ItemChangeType {
        BtcSpotAvailable = 0,
        LtcSpotAvailable = 1,
        BtcFuturesAvailable = 2,
        LtcFuturesAvailable = 3,
        CoinChanged = 4,
        FromSpot = 5,
        FromFutures = 6,
        ErrorText = 7,
    };
    using Listeners = Velmor::OS::ListenerList<void(ItemChangeType)>;

    AccountTransfer();
    AccountTransfer(const AccountTransfer& other) = default;
    AccountTransfer& operator=(const AccountTransfer& other) = default;

    // Store the text, then tell its code when the record's coin is that text's coin (an
    // unchanged text is told again).
    void setBtcSpotAvailable(const std::wstring& text);
    void setLtcSpotAvailable(const std::wstring& text);
    void setBtcFuturesAvailable(const std::wstring& text);
    void setLtcFuturesAvailable(const std::wstring& text);
    // "BTC" or "LTC"; tells CoinChanged when it differs.
    void setCoin(const std::wstring& text);
    void setErrorText(const std::wstring& text);
    void setAmount(const std::wstring& text) { amount_ = text; }
    // The source became the spot (futures) account: the source first, then the coin's two
    // amounts, the source's own first.
    void selectFromSpot();
    void selectFromFutures();
    // direction "1" from the spot account, anything else from the futures account. False
    // with the error text set for an amount not above 1e-8 or above what the source has.
    bool validate(const std::string& direction);

    const std::wstring& getBtcSpotAvailable() const { return btcSpot_; }
    const std::wstring& getLtcSpotAvailable() const { return ltcSpot_; }
    const std::wstring& getBtcFuturesAvailable() const { return btcFutures_; }
    const std::wstring& getLtcFuturesAvailable() const { return ltcFutures_; }
    const std::wstring& getCoin() const { return coin_; }
    const std::wstring& getSpotAccountName() const { return spotName_; }
    const std::wstring& getFuturesAccountName() const { return futuresName_; }
    const std::wstring& getErrorText() const { return errorText_; }
    const std::wstring& getAmount() const { return amount_; }
    bool isBtc() const { return coin_ == L"BTC"; }
    // The text of a change code's amount (codes 0 to 3).
    const std::wstring& availableText(ItemChangeType code) const;

    Listeners& listeners() { return *listeners_; }

private:
    void notify(ItemChangeType code) { listeners_->notify(code); }

    std::wstring btcSpot_ = L"0";
    std::wstring ltcSpot_ = L"0";
    std::wstring btcFutures_ = L"0";
    std::wstring ltcFutures_ = L"0";
    std::wstring coin_ = L"BTC";
    std::wstring spotName_ = L"现货交易账户";
    std::wstring futuresName_ = L"合约交易账户";
    std::wstring errorText_;
    std::wstring amount_ = L"0";
    std::shared_ptr<Listeners> listeners_;
};
