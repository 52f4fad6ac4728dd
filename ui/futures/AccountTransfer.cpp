/*
 * Holds the transfer form's texts and turns each change into a code sent through the shared
 * listener list. Codes carry no text, so a listener reads the value back, for instance through
 * availableText. The setters store before they notify, which lets a listener that reads at once
 * see the new value. validate checks the typed amount against the chosen source and reports a
 * refusal through setErrorText.
 */
#include "ui/futures/AccountTransfer.h"

#include "ui/futures/FuturesWindowSupport.h"

VELMOR_DEFINE_CLASS_ID(AccountTransfer);

AccountTransfer::AccountTransfer() : listeners_(std::make_shared<Listeners>()) {}

void AccountTransfer::setBtcSpotAvailable(const std::wstring& text) {
    btcSpot_ = text;
    if (isBtc()) notify(BtcSpotAvailable);
}

void AccountTransfer::setLtcSpotAvailable(const std::wstring& text) {
    ltcSpot_ = text;
    if (coin_ == L"LTC") notify(LtcSpotAvailable);
}

void AccountTransfer::setBtcFuturesAvailable(const std::wstring& text) {
    btcFutures_ = text;
    if (isBtc()) notify(BtcFuturesAvailable);
}

void AccountTransfer::setLtcFuturesAvailable(const std::wstring& text) {
    ltcFutures_ = text;
    if (coin_ == L"LTC") notify(LtcFuturesAvailable);
}

void AccountTransfer::setCoin(const std::wstring& text) {
    // Setting the same coin again is silent. A real change sends only CoinChanged, not the new
    // coin's amounts, so a listener has to fetch those itself.
    if (text == coin_) return;
    coin_ = text;
    notify(CoinChanged);
}

void AccountTransfer::setErrorText(const std::wstring& text) {
    // The same error twice in a row is told once; it is told again only after the text was
    // something else in between.
    if (text == errorText_) return;
    errorText_ = text;
    notify(ErrorText);
}

void AccountTransfer::selectFromSpot() {
    notify(FromSpot);
    if (isBtc()) {
        notify(BtcSpotAvailable);
        notify(BtcFuturesAvailable);
    } else {
        // Any coin other than BTC lands here, whereas the LTC setters notify only for exactly
        // "LTC".
        notify(LtcSpotAvailable);
        notify(LtcFuturesAvailable);
    }
}

void AccountTransfer::selectFromFutures() {
    notify(FromFutures);
    if (isBtc()) {
        notify(BtcFuturesAvailable);
        notify(BtcSpotAvailable);
    } else {
        notify(LtcFuturesAvailable);
        notify(LtcSpotAvailable);
    }
}

const std::wstring& AccountTransfer::availableText(ItemChangeType code) const {
    switch (code) {
        case BtcSpotAvailable: return btcSpot_;
        case LtcSpotAvailable: return ltcSpot_;
        case BtcFuturesAvailable: return btcFutures_;
        // Codes above 3, which have no amount, also end here and get the LTC futures text.
        default: return ltcFutures_;
    }
}

bool AccountTransfer::validate(const std::string& direction) {
    const double amount = FuturesUi::readDecimal(amount_);
    // Written as a negation so that NaN is refused too; exactly 1e-8 passes.
    if (!(amount >= 1e-8)) {
        setErrorText(L"请输入有效数量");
        return false;
    }
    const bool fromSpot = direction == "1";
    const std::wstring& source = fromSpot ? (isBtc() ? btcSpot_ : ltcSpot_) : (isBtc() ? btcFutures_ : ltcFutures_);
    // A source text that is not a plain number (never loaded) holds nothing.
    if (FuturesUi::readDecimal(source) < amount) {
        setErrorText(L"您的账户资金不足");
        return false;
    }
    // Success leaves an earlier error text in place.
    return true;
}
