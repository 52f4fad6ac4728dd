#pragma once
// The shell's own windows on the program's skin archive, on the headless back end and
// virtual time, over the market and account models (made once per test program, as the
// program makes them): accounts are logged in and out, alerts added and removed by the
// tests themselves, and every test ends with no window, account or alert left behind.

#include <memory>
#include <string>

#include "AppWindowFixture.h"
#include "model/Account.h"

class ShellTest : public AppWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A logged-in account of the site (not current).
    static std::shared_ptr<Velmor::NData::Account> logIn(const std::string& site, const std::string& name);
    static void makeCurrent(const std::shared_ptr<Velmor::NData::Account>& account);
    // Clicks a control of a window through the input routing.
    static void clickControl(HWND hwnd, CControlUI* control);
    // A ticker of the coin with that last price, as a push delivers it.
    static void pushLast(const std::string& coinKey, double last);
};
