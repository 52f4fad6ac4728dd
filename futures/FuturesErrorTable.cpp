/*
 * Turns an error code into its fixed text by using the distance from the first code as an array
 * index. Code 20013 gives index 13, while 19999 wraps to 4294967295 and 20039 gives 39, so both
 * fall outside and yield an empty string.
 */
#include "futures/FuturesErrorTable.h"

namespace Velmor {
namespace NData {

namespace {

constexpr uint32_t kFirstCode = 20000;

// Indexed by code - 20000. The texts are the exchange's own, punctuation included.
constexpr const wchar_t* kMessages[] = {
    L"cookie失效(或referer不正确)",
    L"用户不存在",
    L"用户被冻结",
    L"用户被爆仓冻结",
    L"合约账户被冻结",
    L"用户合约账户不存在",
    L"必填参数为空",
    L"币种或类型参数错误",
    L"合约账户余额为空",
    L"虚拟合约状态错误",
    L"合约风险率信息不存在",
    L"开仓前保证金率低于90%",
    L"开仓后您的担保金率低于90%，不能继续加仓",
    L"暂无对手价",
    L"系统错误",
    L"订单信息不存在",
    L"平仓数量是否大于同方向可用持仓数量",
    L"非本人操作",
    L"下单价格高于前一分钟的105%或低于95%",
    L"该IP限制不能请求该资源",
    L"密钥不存在",
    L"指数信息不存在",
    L"接口调用错误",
    L"逐仓用户",
    L"sign签名不匹配",
    L"杠杆比率错误",
    L"API鉴权失败",
    L"合约无交易记录",
    L"交割日期无合约",
    L"转出金额大于可转金额",
    L"账户存在借款",
    L"账户不同意计划委托",
    L"委托价格或触发价格超过10万",
    L"委托数量超过100万",
    L"买单委托价格大于触发价格的103%;或卖单委托价格小于触发价格的97%",
    L"每个用户最多可同时持有10笔未成交的计划委托",
    L"LTC20倍杠杆开仓禁止",
    L"合约账户不存在,或被爆仓,或被冻结",
    L"根据相关法律,您所在的国家或地区不能使用该功能",
};
constexpr uint32_t kCount = sizeof kMessages / sizeof kMessages[0];
// Position alone ties a text to its code, so inserting or removing one in the middle shifts the
// codes after it. This check catches a changed count, not a changed order.
static_assert(kCount == 39, "one text for each code from 20000 to 20038");

}  // namespace

std::wstring futuresErrorText(uint32_t code) {
    const uint32_t i = code - kFirstCode;  // codes below wrap around to large values
    return i < kCount ? std::wstring(kMessages[i]) : std::wstring();
}

std::wstring futuresErrorMessage(uint32_t code) {
    std::wstring message;
    if (code - kFirstCode > kCount - 1) return message;
    message = futuresErrorText(code);
    return message;
}

}  // namespace NData
}  // namespace Velmor
