/*
 * Maps refusal codes to message texts and singles out the two that mean an expired session.
 */
#include "spot/LendingErrorTable.h"

namespace Velmor {
namespace NData {

std::wstring lendingErrorMessage(int32_t code) {
    switch (code) {
        case 100: return L"请求失败";
        case 161: return L"用户资金信息未获得";
        case 181: return L"账户被冻结";
        case 401: return L"父级账户被冻结";
        case 402: return L"线程未开启";
        case 403: return L"借入金额过低";
        case 404: return L"借入利率过高";
        case 405: return L"借入利率过低";
        case 406: return L"可借金额不足，借入金额过高";
        case 407: return L"用户当地法律禁止此功能";
        case 408: return L"融资额度已满";
        case 410: return L"用户资金不足";
        case 601: return L"您当前是体验用户，暂不能借款";
        case 10008: return L"非法参数";
        case 10216: return L"非法请求";
        case 20000: return L"cookie失效(或referer不正确)";
        default: return std::wstring();
    }
}

// Both codes also have a text in the table, so a non-empty message does not rule out an expired
// session; that has to be asked here.
bool isLendingSessionExpired(int32_t code) { return code == 10216 || code == 20000; }

}  // namespace NData
}  // namespace Velmor
