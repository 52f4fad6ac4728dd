#pragma once
// The margin trading windows the spot account bar opens. They belong to the lending windows,
// which are built after the trade panel: until then each of these opens nothing.
//
// Threading: UI thread only.

#include "platform/win32/win32.h"

namespace SpotAccountBarPopups {

// The spot balance window, owned by `owner`, at `at` (screen), keeping its own size.
void openBalanceWindow(HWND owner, POINT at);
// The borrow information window, the same way.
void openBorrowInfoWindow(HWND owner, POINT at);
// The borrow window, modal over `owner`.
void openBorrowWindow(HWND owner);
// The loan management window, owned by `owner`.
void openLoanManageWindow(HWND owner);

}  // namespace SpotAccountBarPopups
