#pragma once
// Failure texts of the lending tasks that no server code gives.

namespace Velmor {
namespace TASK {

// A borrows reply naming a currency the client does not know.
constexpr const wchar_t* kUnknownLendCurrencyText = L"未知的借贷币种";

}  // namespace TASK
}  // namespace Velmor
