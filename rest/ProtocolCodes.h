#pragma once
// Codes of the exchange's REST protocol that the client acts on.

#include <cstdint>

namespace Velmor {
namespace API {
namespace Code {

// "isClient": sent first with every site-bound request (and twice by a few kinds).
constexpr const char* kClientParam = "isClient";
constexpr const char* kClientValue = "5";

// The session of the account has expired: spot and lending replies ("errorCode"), futures
// replies, and the strategy-order submits and cancels (sent as text).
constexpr int32_t kSpotSessionExpired = 10216;
constexpr int32_t kFuturesSessionExpired = 20000;
constexpr int32_t kStrategySessionExpired = 10000;

// What a spot trade reply's error code becomes when it carries "errorNum" (the remaining
// tries of the trade password).
constexpr int32_t kTradePasswordTries = 10218;

// "resultCode" of a repayment.
constexpr int32_t kRepayRequestFailed = 100;
constexpr int32_t kRepayAccountFrozen = 181;
constexpr int32_t kRepayParentAccountFrozen = 401;
constexpr int32_t kRepayFundsShort = 410;
constexpr int32_t kRepayBadParameter = 10008;
constexpr int32_t kRepayBadRequest = 10216;

// "resultCode" of a two-step code.
constexpr int32_t kTotpAccepted = 0;
constexpr int32_t kTotpBadFormat = -1;
constexpr int32_t kTotpWrongCode = -2;  // "errorNum" tries left; none left: locked for 2 hours
constexpr int32_t kTotpMissing = -3;
constexpr int32_t kTotpNoReferer = -4;


}  // namespace Code
}  // namespace API
}  // namespace Velmor
