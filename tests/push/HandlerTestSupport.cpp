/*
 * Fills the entries of a PushTargets with lambdas that write each delivery as one line of text, so
 * that a test can compare what arrived, and in which order, as plain strings. The entries share
 * one vector, calls, and reach it through the recorder's own pointer. The targets are shared and
 * may outlive the recorder, so the destructor empties what the constructor set. Tests compare the
 * lines letter for letter, so a changed word, order or space here breaks them.
 */
#include "tests/push/HandlerTestSupport.h"

#include <sstream>

#include "core/StringUtil.h"

namespace PushTest {

using Velmor::SIO::PushTargets;

namespace {
std::string name(const PushTargets::AccountPtr& a) { return a ? a->getName() : std::string("<none>"); }
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

TargetRecorder::TargetRecorder() {
    PushTargets& t = *targets;
    t.putSpotOrder = [this](const PushTargets::AccountPtr& a, const std::string& coin, const PushTargets::SpotOrderPtr& o) {
        // The order must not be null, as its id is read at once; only the account may be missing.
        calls.push_back("putSpotOrder " + name(a) + " " + coin + " " + Velmor::Util::wideToAnsi(o->orderId));
    };
    t.removeSpotOrder = [this](const PushTargets::AccountPtr& a, const std::string& coin, const PushTargets::SpotOrderPtr& o) {
        calls.push_back("removeSpotOrder " + name(a) + " " + coin + " " + Velmor::Util::wideToAnsi(o->orderId));
    };
    t.requestSpotAccount = [this](const PushTargets::AccountPtr& a) { calls.push_back("requestSpotAccount " + name(a)); };
    t.requestBorrowAccount = [this](const PushTargets::AccountPtr& a) { calls.push_back("requestBorrowAccount " + name(a)); };
    t.requestFuturesAccount = [this](const PushTargets::AccountPtr& a) { calls.push_back("requestFuturesAccount " + name(a)); };
    t.setAutoConvert = [this](int v, const PushTargets::AccountPtr& a) {
        calls.push_back("setAutoConvert " + std::to_string(v) + " " + name(a));
    };
    t.setLeverRate = [this](int coin, int rate, const PushTargets::AccountPtr& a) {
        // The account comes last here: coin 1 at rate 20 reads "setLeverRate 1 20 " and then the
        // account's name.
        calls.push_back("setLeverRate " + std::to_string(coin) + " " + std::to_string(rate) + " " + name(a));
    };
    t.setBondType = [this](int b, const PushTargets::AccountPtr& a) {
        calls.push_back("setBondType " + std::to_string(b) + " " + name(a));
    };
    t.onPositionPushed = [this](const PushTargets::Record& r, const std::string& key, bool isBtc) {
        // Only the presence of the record is written, not its contents.
        calls.push_back(std::string("onPositionPushed ") + (r ? "list" : "null") + " " + key + (isBtc ? " BTC" : " LTC"));
    };
    t.onChangeBondPushed = [this](const PushTargets::AccountPtr& a, const std::string& coin, const std::string& pos,
                                  double amount) {
        calls.push_back("onChangeBondPushed " + name(a) + " " + coin + " " + pos + " " + number(amount));
    };
    t.onFuturesOrderPushed = [this](const std::string& key, bool isBtc, const PushTargets::Record& r) {
        calls.push_back(std::string("onFuturesOrderPushed ") + (r ? "order" : "null") + " " + key + (isBtc ? " BTC" : " LTC"));
    };
    t.updateFuturesIndex = [this](bool isBtc, double v) {
        calls.push_back(std::string("updateFuturesIndex ") + (isBtc ? "BTC " : "LTC ") + number(v));
    };
    t.updateFuturesEstimatedPrice = [this](bool isBtc, double v) {
        calls.push_back(std::string("updateFuturesEstimatedPrice ") + (isBtc ? "BTC " : "LTC ") + number(v));
    };
}

TargetRecorder::~TargetRecorder() {
    PushTargets& t = *targets;
    // Each entry captures this, so one added to the constructor needs its line here too.
    t.putSpotOrder = nullptr;
    t.removeSpotOrder = nullptr;
    t.requestSpotAccount = nullptr;
    t.requestBorrowAccount = nullptr;
    t.requestFuturesAccount = nullptr;
    t.setAutoConvert = nullptr;
    t.setLeverRate = nullptr;
    t.setBondType = nullptr;
    t.onPositionPushed = nullptr;
    t.onChangeBondPushed = nullptr;
    t.onFuturesOrderPushed = nullptr;
    t.updateFuturesIndex = nullptr;
    t.updateFuturesEstimatedPrice = nullptr;
}

}  // namespace PushTest
