#pragma once
// Failure texts of the lending tasks that no server code gives.

namespace Velmor {
namespace TASK {

// A borrow or repayment whose answer never came: it may have been carried out.
constexpr const wchar_t* kOutcomeUnknownText = L"网络异常，结果未知，请刷新后查看";
// A borrows reply naming a currency the client does not know.
constexpr const wchar_t* kUnknownLendCurrencyText = L"未知的借贷币种";

}  // namespace TASK
}  // namespace Velmor
