#pragma once
// A fixture's tests under a window manager (WindowManager.h): started once for the suite and
// stopped after it; each test fails at once, saying why, when it could not be started.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/WindowManager.h"

namespace Velmor {
namespace Testing {

template <class Fixture>
class UnderWindowManager : public Fixture {
protected:
    static void SetUpTestSuite() {
        manager() = std::make_unique<WindowManager>();
        started() = manager()->start();
    }
    static void TearDownTestSuite() { manager().reset(); }
    void SetUp() override {
        ASSERT_TRUE(started()) << manager()->error();
        Fixture::SetUp();
    }
    static std::unique_ptr<WindowManager>& manager() {
        static std::unique_ptr<WindowManager> m;
        return m;
    }
    static bool& started() {
        static bool s = false;
        return s;
    }
};

}  // namespace Testing
}  // namespace Velmor
