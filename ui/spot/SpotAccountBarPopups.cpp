#include "ui/spot/SpotAccountBarPopups.h"

#include "ui/spot/BorrowInfoWnd.h"
#include "ui/spot/BorrowManageWnd.h"
#include "ui/spot/SpotBalanceInfoWnd.h"
#include "ui/spot/SpotBorrowWnd.h"

namespace SpotAccountBarPopups {

void openBalanceWindow(HWND owner, POINT at) { SpotBalanceInfoWnd::popup(owner, at); }
void openBorrowInfoWindow(HWND owner, POINT at) { BorrowInfoWnd::popup(owner, at); }
void openBorrowWindow(HWND owner) { SpotBorrowWnd::open(owner); }
void openLoanManageWindow(HWND owner) { BorrowManageWnd::open(owner); }

}  // namespace SpotAccountBarPopups
