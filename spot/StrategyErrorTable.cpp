/*
 * Maps a strategy error code to its fixed message by binary search over a constant table. Both
 * public functions give the same answer, as one simply calls the other, and a code without an
 * entry yields an empty text rather than a failure.
 */
#include "spot/StrategyErrorTable.h"

#include <algorithm>
#include <iterator>

namespace Velmor {
namespace NData {

namespace {

// The message points to a string literal, which lives as long as the program, so the table owns
// nothing and needs no cleanup.
struct Entry {
    int32_t code;
    const wchar_t* message;
};

// Sorted by code. The texts are the exchange's own, punctuation and spaces included.
constexpr Entry kTable[] = {
    {-19, L"被父账户冻结"},
    {-18, L"资金密码错误五次，请2小时后再试！"},
    {-17, L"您没有设置资金密码，请设置资金密码。"},
    {-16, L"来源不明(非IOS,Android,PC)"},
    {-15, L"用户未签署策略协议"},
    {-14, L"交易密码错误"},
    {-13, L"委托价或触发价格不能大于等于当前成交价"},
    {-12, L"爆仓冻结"},
    {-11, L"母账户被冻结"},
    {-10, L"用户被冻结"},
    {-9, L"比特币莱特币低于最小卖出数量"},
    {-8, L"比特币莱特币余额不足"},
    {-7, L"小于最小购买数量"},
    {-6, L"小于最小卖出数量"},
    {-5, L"委托价或触发价格不能小于等于当前成交价"},
    {-4, L"委托价或触发价格不能小于1"},
    {-3, L"低于最低购买量"},
    {-2, L"用户余额不足"},
    {-1, L"交易密码免输超时"},
    {10000, L"cookie失效"},
    {10100, L"止盈委托价0.01 ~ 100,000"},
    {10101, L"止损委托价 0.01 ~ 100,000"},
    {10102, L"止盈触发价 买入: 0.01 ~ 市价"},
    {10103, L"止损触发价 买入: 市价 ~ 100,000"},
    {10104, L"止盈触发价 卖出: 市价 ~ 100,000"},
    {10105, L"止损触发价 卖出: 0.01 ~ 市价"},
    {10106, L"委托数量100 ~ 1,000,000"},
    {10107, L"卖出委托数量 btc: 0.01~1000 ltc: 0.1~100000"},
    {10200, L"比率超出范围"},
    {20000, L"买入卖出参数错误"},
    {20001, L"币种错误"},
    {20002, L"指定订单ID为空"},
    {20003, L"参数缺少"},
    {20010, L"单次购买数量均值不能大于100000！"},
    {20011, L"单次卖出数量均值不能大于100BTC！"},
    {20012, L"单次卖出数量均值不能大于100LTC！"},
    {20013, L"委托深度范围应在0-0.5%之间！"},
    {20014, L"必填参数为空，请检查！"},
    {20015, L"单笔均值小于最小买入量!"},
    {20016, L"单笔均值小于最小卖出量!"},
    {20020, L"扫单范围应在0-5%之间！"},
    {20021, L"扫单比例应在0.1%-100%之间！"},
    {20022, L"单笔委托上限应在1000-100000之间！"},
    {20023, L"单笔委托上限应在0.1-10btc之间！"},
    {20024, L"单笔委托上限应在10-1000ltc之间！"},
    {20025, L"委托间隔应在1-600秒之间！"},
    {20500, L"该用户已经开通策略交易"},
    {90001, L"下单失败"},
    {90002, L"获取失败"},
    {90003, L"撤单失败"},
    {90004, L"订单不存在"},
};

}  // namespace

std::wstring strategyErrorText(int32_t code) {
    const Entry* end = std::end(kTable);
    // The search relies on the ascending order of the table: a new entry put in the wrong place
    // can make itself or its neighbours impossible to find.
    const Entry* it = std::lower_bound(std::begin(kTable), end, code,
                                       [](const Entry& e, int32_t c) { return e.code < c; });
    // lower_bound gives the first entry not below the code, which need not be the code itself:
    // 20004 lands on 20010 and yields "". A code above 90004 gives end, which must be ruled out
    // before it is read.
    return it != end && it->code == code ? std::wstring(it->message) : std::wstring();
}

std::wstring strategyErrorMessage(int32_t code) { return strategyErrorText(code); }

}  // namespace NData
}  // namespace Velmor
