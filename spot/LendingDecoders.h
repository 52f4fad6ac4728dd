#pragma once
// Makes the REST client decode the lending replies into this model's records (borrows,
// borrow details, repayment records, borrow figures). Called once at start-up; it keeps
// the decoders other models registered.
//
// Threading: UI thread, before the first lending request.

namespace Velmor {
namespace NData {

void installLendingDecoders();

}  // namespace NData
}  // namespace Velmor
