/*
 * Keeps one order book checked out for a coin at the selected merge step and turns "has a
 * snapshot" into the source's status. The constructor works out the steps from the coin key, takes
 * the book and then subscribes to settings and coin-list changes. Each switch, whether by step,
 * currency or replaced coin, follows the same path: release the old book, update the step data,
 * acquire the new one. The key stored by acquire is what release gives back, so the step data may
 * change in between.
 */
#include "chart/OrderBookDataSource.h"

#include "core/Exception.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/MarketFeeds.h"
#include "model/OrderBook.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(PriceGap);
VELMOR_DEFINE_CLASS_ID(OrderBookDataSource);

namespace {

// A contract's step texts, for step 0 and step 1. They point at string literals, so a copy stays
// valid for good.
struct OrderBookDataSourceSteps {
    const char* value0;
    const char* value1;
};

// A contract's two steps by coin and display currency.
OrderBookDataSourceSteps orderBookContractSteps(bool btc, bool cny) {
    if (btc) return cny ? OrderBookDataSourceSteps{"0.1", "1"} : OrderBookDataSourceSteps{"0.01", "0.2"};
    return cny ? OrderBookDataSourceSteps{"0.01", "0.1"} : OrderBookDataSourceSteps{"0.001", "0.01"};
}

}  // namespace

OrderBookDataSource::OrderBookDataSource(const std::string& seriesKey) : CDataSource(seriesKey) {
    // Must come first: fillGaps chooses the steps by this key, and acquire needs the steps.
    coinKey = getPrefix(1);
    fillGaps();
    NData::CoinList* coins = NData::CoinList::getInstance();
    // Checked before a book is taken. The destructor does not run when a constructor throws, so
    // nothing may be held yet at this point.
    if (!coins || !coins->contains(coinKey)) throw OS::Exception();
    selectedGap = 0;
    acquire();
    if (NData::PropertyManager* settings = NData::PropertyManager::getInstance())
        settingsListener = settings->changeListeners.subscribe([this](int code) { onSettingsChanged(code); });
    coinReplaced = coins->replaced.subscribe(
        [this](Util::List<std::shared_ptr<NData::Coin>>*, const int& index) { onCoinReplaced(index); });
}

// The subscriptions end before the book goes, so neither callback can acquire a book again for an
// object being destroyed.
OrderBookDataSource::~OrderBookDataSource() {
    settingsListener.reset();
    coinReplaced.reset();
    release();
}

void OrderBookDataSource::fillGaps() {
    gaps.clear();
    auto step = [this](const char* value, const char* level) { gaps.push_back(std::make_shared<PriceGap>(value, level)); };
    if (coinKey == "cn.BTC") {
        step("0.01", "Dot01");
        step("0.1", "Dot1");
        step("1", "1");
    } else if (coinKey == "cn.LTC") {
        step("0.01", "Dot01");
        step("0.1", "Dot1");
    } else if (coinKey == "com.BTC") {
        step("0.01", "Dot01");
        step("0.2", "Dot2");
    } else if (coinKey == "com.LTC") {
        step("0.001", "Dot001");
        step("0.01", "Dot01");
    } else if (coinKey.size() > 7 && (coinKey.compare(0, 7, "com.BTC") == 0 || coinKey.compare(0, 7, "com.LTC") == 0)) {
        // Only a key longer than the spot key gets here, since the exact "com.BTC" and "com.LTC"
        // were matched above.
        contract = true;
        btc = coinKey.compare(0, 7, "com.BTC") == 0;
        const std::string currency = getCurrencyCode();
        const OrderBookDataSourceSteps steps = orderBookContractSteps(btc, currency == "cny");
        // A contract's level is the step index followed by the currency, such as "0usd" and
        // "1usd". PriceGap stores its own string, so the temporary may die at the end of the
        // statement.
        step(steps.value0, ("0" + currency).c_str());
        step(steps.value1, ("1" + currency).c_str());
    } else {
        throw OS::Exception();
    }
}

// For contracts only, which have exactly two steps. Both button texts change with the currency,
// but only the selected step gets a new level; selectGap renews the other one's level when it is
// chosen.
void OrderBookDataSource::rewriteContractSteps() {
    const std::string currency = getCurrencyCode();
    const OrderBookDataSourceSteps steps = orderBookContractSteps(coinKey.find("BTC") != std::string::npos, currency == "cny");
    gaps[0]->value = steps.value0;
    gaps[1]->value = steps.value1;
    gaps[static_cast<size_t>(selectedGap)]->level = std::to_string(selectedGap) + currency;
}

std::string OrderBookDataSource::getCurrencyCode() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    return settings && settings->getInt64("showCurrencyType") != 0 ? "cny" : "usd";
}

// A ring that has been written at least once holds something to draw.
bool OrderBookDataSource::bookHasSnapshot() const { return book && book->getRing().getWriteCount() > 0; }

bool OrderBookDataSource::isFeedFailing() const {
    return levels() >= 1 && NData::MarketFeeds::instance().isSiteFailing(getPart(0));
}

int OrderBookDataSource::getSize() const { return bookHasSnapshot() ? 1 : 0; }

void OrderBookDataSource::acquire() {
    NData::OrderBookManager* books = NData::OrderBookManager::getInstance();
    if (!books) throw OS::Exception();
    const std::string& level = gaps[static_cast<size_t>(selectedGap)]->level;
    book = books->acquire(coinKey, level);
    // Remembered because the level or the coin's symbol may be different by the time the book is
    // released; a key made then would name another book.
    bookKey = books->makeBookKey(coinKey, level);
    if (bookHasSnapshot()) {
        setStatus(1);
        // Nothing in this class clears the flag again. The footer plotter relies on that to keep
        // the step buttons visible while a newly chosen book waits for its first snapshot.
        hasShownData = true;
    } else {
        setStatus(0);
    }
}

void OrderBookDataSource::release() {
    // Status 0 comes first, so the plotters stop drawing from the book that is about to go.
    setStatus(0);
    NData::OrderBookManager* books = NData::OrderBookManager::peekInstance();
    NData::CoinList* coins = NData::CoinList::peekInstance();
    // A contract that left the coin list took its books with it.
    if (books && coins && coins->contains(coinKey)) books->releaseBook(bookKey);
    book.reset();
}

void OrderBookDataSource::onCoinReplaced(int index) {
    NData::CoinList* coins = NData::CoinList::peekInstance();
    NData::OrderBookManager* books = NData::OrderBookManager::peekInstance();
    // The event reports an index in the coin list, and replacements of other coins are ignored.
    if (!coins || !books || index < 0 || index >= coins->size() || coins->get(index)->getKey() != coinKey) return;
    // The key is made again from the coin as it is now; if it equals the stored one, the held book
    // is still the right one.
    if (books->makeBookKey(coinKey, gaps[static_cast<size_t>(selectedGap)]->level) == bookKey) return;
    release();
    acquire();
}

bool OrderBookDataSource::refresh(bool) {
    // The argument plays no part. Apart from acquire, this is where the status follows the book,
    // so a first snapshot that arrives later shows after the next refresh.
    if (!bookHasSnapshot()) {
        setStatus(0);
        return false;
    }
    setStatus(1);
    hasShownData = true;
    return true;
}

void OrderBookDataSource::selectGap(int index) {
    if (index == selectedGap) return;
    release();
    // With two steps, index 5 or -1 selects step 0.
    selectedGap = index > 0 && index < static_cast<int>(gaps.size()) ? index : 0;
    // The currency may have changed while another step was selected, and this step's level would
    // still name the old one. It must be right before acquire reads it.
    if (contract) gaps[static_cast<size_t>(selectedGap)]->level = std::to_string(selectedGap) + getCurrencyCode();
    acquire();
}

void OrderBookDataSource::onSettingsChanged(int code) {
    // A spot coin's levels carry no currency, so its book stays.
    if (code != NData::kShowCurrencyTypeChanged || !contract) return;
    release();
    rewriteContractSteps();
    acquire();
}

bool OrderBookDataSource::isFuturesCoin() const {
    NData::CoinList* coins = NData::CoinList::getInstance();
    // Looked up on each call, so a replaced or removed coin is seen at once.
    const std::shared_ptr<NData::Coin> coin = coins ? coins->find(coinKey) : nullptr;
    return coin && coin->kind == NData::COIN_FUTURES;
}

std::wstring OrderBookDataSource::getLastPriceText() const {
    NData::TickerList* tickers = NData::TickerList::getInstance();
    const std::shared_ptr<NData::Ticker> ticker = tickers ? tickers->find(coinKey) : nullptr;
    if (!ticker) return std::wstring();
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    if (isFuturesCoin() && settings && settings->getInt64("showCurrencyType") == 1) return ticker->getLastConvertedText();
    return ticker->getLastText();
}

}  // namespace Chart
}  // namespace Velmor
