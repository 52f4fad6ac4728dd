/*
 * Each body is empty, so a call returns at once without any effect.
 */
#include "ui/spot/SpotAccountBarPopups.h"

namespace SpotAccountBarPopups {

void openBalanceWindow(HWND, POINT) {}
void openBorrowInfoWindow(HWND, POINT) {}
void openBorrowWindow(HWND) {}
void openLoanManageWindow(HWND) {}

}  // namespace SpotAccountBarPopups
