/*
 * Sends one plain spot order and turns the reply into an end state with an error code and a text.
 * makeUrl() moves the password from the record into the request, onResponse() handles an explicit
 * success or refusal, and onError() handles a failure without one. When the outcome is unknown,
 * balances and open orders are asked for again.
 */
#include "tasks/SpotTradeRequestTask.h"

#include "core/StringUtil.h"
#include "rest/transport/TransportExceptions.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderPendingManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(SpotTradeRequestTask);

std::wstring spotTradeErrorMessage(int32_t code, int32_t remainingTries) {
    switch (code) {
        case 10000: return L"必选参数不能为空";
        case 10002: return L"系统错误";
        case 10006: return L"账户不存在";
        case 10008: return L"非法参数";
        case 10009: return L"订单不存在";
        case 10010: return L"余额不足";
        case 10011: return L"买卖的数量小于最小买卖额度";
        case 10012: return L"当前网站只支持btc_cny/ltc_cny";
        case 10013: return L"此接口只支持https请求";
        case 10014: return L"下单价格不能大于1000000";
        case 10015: return L"下单价格与最新成交价偏差过大";
        case 10100: return L"账户被冻结";
        case API::Code::kSpotSessionExpired: return L"账户登录超时,请重新登录!";
        case 10217: return L"请输入交易密码";
        // With 3 tries left the text ends in "还可以输入3次"; with 0 it tells the user to wait two hours
        // instead.
        case API::Code::kTradePasswordTries:
            if (remainingTries == 0) return L"资金密码错误五次,请2小时后再试!";
            return L"密码错误,还可以输入" + Util::intToWString(remainingTries) + L"次";
        default: return std::wstring();
    }
}

SpotTradeRequestTask::SpotTradeRequestTask(const API::SpotTradeRequestParam& param)
    : RequestTask(param.account), param_(param) {}

// Covers a task that never reached makeUrl(), such as one dropped as a duplicate: its record still
// holds the password.
SpotTradeRequestTask::~SpotTradeRequestTask() { Util::secureErase(param_.tradePwd); }

// Side, coin and account are not compared, so a sell is also dropped while a buy is registered.
bool SpotTradeRequestTask::isDuplicateOf(const std::shared_ptr<OS::Task>&) const { return true; }

std::shared_ptr<API::Url> SpotTradeRequestTask::makeUrl() {
    // The url must be created before the wipe, since it takes the password from param_. A second
    // call would find the password gone.
    std::shared_ptr<API::Url> url = API::SpotTradeRequest::Url::create(param_);
    // From here on the password travels only in the request's form.
    Util::secureErase(param_.tradePwd);
    return url;
}

void SpotTradeRequestTask::onResponse(const std::shared_ptr<API::SpotTradeResponse>& response) {
    if (response->success) {
        finish();
        return;
    }
    // Code and text are set before fail(), so they are in place when the task ends. A code without
    // a text of its own leaves errorText_ empty, but errorCode_ still tells it.
    errorCode_ = response->errorCode;
    errorText_ = spotTradeErrorMessage(errorCode_, response->errorNum);
    if (errorCode_ == API::Code::kSpotSessionExpired) reportSessionExpired();
    fail(std::make_shared<OS::Exception>());
}

void SpotTradeRequestTask::onError(const std::shared_ptr<OS::Exception>& e) {
    // The text says the outcome is unknown (the frame set it): a lost connection may have
    // carried the order before it broke.
    if (e->isInstanceOf(API::ConnectionException::classId)) errorCode_ = kSpotConnectionFailed;
    fail(e);
}

void SpotTradeRequestTask::reloadAfterUnknownOutcome() {
    const std::shared_ptr<NData::Account>& account = getAccount();
    if (auto* assets = NData::SpotAccountManager::getInstance()) assets->loadAssets(account);
    // rfind with position 0 is a prefix test: "ltc_cny" gives "LTC", and every other symbol, an
    // empty one included, gives "BTC".
    const std::string coin = param_.symbol.rfind("ltc", 0) == 0 ? "LTC" : "BTC";
    if (auto* open = NData::SpotOrderPendingManager::getInstance()) open->requestOrders(account, coin);
}

}  // namespace TASK
}  // namespace Velmor
