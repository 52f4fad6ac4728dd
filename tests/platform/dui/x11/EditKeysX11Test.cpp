// Keys typed into an edit on a real X display, each through XTEST by its key code as the
// keyboard sends it: a key is one key from its press to its release, whatever name the X
// server gives each of its events, and keys that share a name are still two keys. A keypad
// digit let go under Shift came up as End and its next press was taken for a repeat and
// dropped (a typed figure lost); a second Enter key, or a second letter without a code of its
// own (German, Russian) pressed while the first was held, was dropped or marked a repeat.

#include "GalleryEditX11.h"

#include "platform/dui/UIlib.h"
#include "platform/win32/Folders.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/XvfbServer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Velmor::Platform;

namespace {

// A key message the window got: the key-downs with the character their translation typed.
struct KeyMessage {
    UINT msg;
    UINT vk;
    bool repeat;
    wchar_t ch;
    bool operator==(const KeyMessage& o) const {
        return msg == o.msg && vk == o.vk && repeat == o.repeat && ch == o.ch;
    }
};

std::string describe(const KeyMessage& m) {
    std::ostringstream out;
    out << (m.msg == WM_KEYDOWN ? "down " : m.msg == WM_KEYUP ? "up " : m.msg == WM_CHAR ? "char " : "other ")
        << std::hex << "0x" << m.vk << std::dec << (m.repeat ? " repeat" : "");
    if (m.ch) out << " '" << wideToUtf8(std::wstring(1, m.ch)) << "'";
    return out.str();
}

std::string describe(const std::vector<KeyMessage>& ms) {
    std::string out;
    for (const KeyMessage& m : ms) out += describe(m) + "; ";
    return out;
}

class KeyEditWindow : public Velmor::Testing::GalleryEditWindow {
public:
    KeyEditWindow() : GalleryEditWindow(L"VelmorDuiKeysWnd") {}
    LRESULT HandleMessage(UINT m, WPARAM w, LPARAM l) override {
        if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) {
            const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
            keys.push_back(KeyMessage{m, static_cast<UINT>(w), down && (l & (1L << 30)) != 0, 0});
        } else if (m == WM_CHAR || m == WM_SYSCHAR) {
            // The character of the key-down just before it; any other is a message of its own.
            if (!keys.empty() && keys.back().msg == WM_KEYDOWN && !keys.back().ch)
                keys.back().ch = static_cast<wchar_t>(w);
            else
                keys.push_back(KeyMessage{m, 0, false, static_cast<wchar_t>(w)});
        }
        return WindowImplBase::HandleMessage(m, w, l);
    }
    size_t keyEvents() const {
        size_t n = 0;
        for (const KeyMessage& k : keys) n += k.msg != WM_CHAR;
        return n;
    }
    std::vector<KeyMessage> keys;
};

// The layout the server had, read once (setxkbmap -query).
std::string serverLayout() {
    std::string layout = "us";
    if (FILE* p = ::popen("setxkbmap -query 2>/dev/null", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            const std::string l(line);
            if (l.rfind("layout:", 0) == 0) {
                const size_t from = l.find_first_not_of(" \t", 7);
                const size_t to = l.find_first_of(" \t\n", from);
                if (from != std::string::npos) layout = l.substr(from, to - from);
            }
        }
        ::pclose(p);
    }
    return layout;
}

}  // namespace

class EditKeysX11 : public Velmor::Testing::GalleryEditX11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (HasFatalFailure()) return;
        originalLayout_ = serverLayout();
        numLockMask_ = XkbKeysymToModifiers(inspect_, XK_Num_Lock);
        ASSERT_NE(numLockMask_, 0u);
        XkbStateRec st{};
        XkbGetState(inspect_, XkbUseCoreKbd, &st);
        numLockWas_ = (st.locked_mods & numLockMask_) != 0;
        window_ = new KeyEditWindow;
        openAndClickEdit(window_, L"Keys");
    }
    void TearDown() override {
        if (inspect_) {
            letGoOfEveryKey();
            XkbLockModifiers(inspect_, XkbUseCoreKbd, numLockMask_, numLockWas_ ? numLockMask_ : 0);
            XSync(inspect_, False);
        }
        if (layoutChanged_) Velmor::Testing::runProgram({"setxkbmap", "-layout", originalLayout_});
        X11Test::TearDown();
    }

    void useLayout(const std::string& layout) {
        ASSERT_TRUE(Velmor::Testing::runProgram({"setxkbmap", "-layout", layout})) << "setxkbmap " << layout;
        layoutChanged_ = true;
        ASSERT_EQ(serverLayout(), layout);
    }
    void numLock(bool on) {
        XkbLockModifiers(inspect_, XkbUseCoreKbd, numLockMask_, on ? numLockMask_ : 0);
        XSync(inspect_, False);
    }
    unsigned codeOf(const char* keysym) {
        const KeySym ks = XStringToKeysym(keysym);
        return ks == NoSymbol ? 0 : XKeysymToKeycode(inspect_, ks);
    }
    // The key goes down or up by its code, as the keyboard sends it; the loop then runs until
    // the window got its message (each press and release is one), as a person's next key
    // comes after the last was read. False when it did not come.
    bool key(unsigned code, bool down) {
        if (!code) return false;
        XTestFakeKeyEvent(inspect_, code, down ? True : False, CurrentTime);
        XSync(inspect_, False);
        if (down)
            down_.insert(code);
        else
            down_.erase(code);
        const size_t want = ++sent_;
        return pumpUntil([&] { return window_->keyEvents() >= want; }, 3000);
    }

    // After a case whose keys did not all come: its keys held go up, and what they bring is
    // read before the next case.
    void letGoOfEveryKey() {
        if (down_.empty()) return;
        for (unsigned code : down_) XTestFakeKeyEvent(inspect_, code, False, CurrentTime);
        down_.clear();
        XSync(inspect_, False);
        pumpUntil([] { return false; }, 200);
    }

    KeyEditWindow* window_ = nullptr;
    std::set<unsigned> down_;
    size_t sent_ = 0;
    unsigned numLockMask_ = 0;
    bool numLockWas_ = false;
    std::string originalLayout_;
    bool layoutChanged_ = false;
};

// One key from its press to its release: each press reaches the edit once as a key-down that
// is no repeat, each release once, under the name its press got, and the edit shows every
// character typed.
TEST_F(EditKeysX11, EachKeyIsOneKeyFromItsPressToItsRelease) {
    struct Step {
        const char* keysym;
        bool down;
    };
    struct Case {
        const char* name;
        const char* layout;
        bool numLock;
        const wchar_t* before;  // the edit's text, the caret at its end
        std::vector<Step> steps;
        const wchar_t* after;
    };
    const Case cases[] = {
        {"a keypad digit let go under Shift, then pressed again",
         "us",
         true,
         L"0.1",
         {{"KP_1", true}, {"Shift_L", true}, {"KP_1", false}, {"Shift_L", false}, {"KP_1", true}, {"KP_1", false}},
         L"0.111"},
        {"a keypad key pressed under Shift (End), let go without, then Home, End, 9",
         "us",
         true,
         L"12345",
         {{"Shift_L", true}, {"KP_1", true}, {"Shift_L", false}, {"KP_1", false}, {"Home", true}, {"Home", false},
          {"End", true}, {"End", false}, {"9", true}, {"9", false}},
         L"123459"},
        {"the other Enter key pressed while one is held after another key",
         "us",
         true,
         L"7",
         {{"Return", true}, {"1", true}, {"KP_Enter", true}, {"1", false}, {"Return", false}, {"KP_Enter", false},
          {"2", true}, {"2", false}},
         L"712"},
        {"a German letter without a code pressed while another is held after a digit",
         "de",
         false,
         L"",
         {{"adiaeresis", true}, {"1", true}, {"1", false}, {"odiaeresis", true}, {"odiaeresis", false},
          {"adiaeresis", false}},
         L"\u00e41\u00f6"},
        {"a Russian letter pressed while another is held after space",
         "ru",
         false,
         L"",
         {{"Cyrillic_de", true}, {"space", true}, {"space", false}, {"Cyrillic_a", true}, {"Cyrillic_de", false},
          {"Cyrillic_a", false}},
         L"\u0434 \u0430"},
        {"two German letters rolled over",
         "de",
         false,
         L"",
         {{"odiaeresis", true}, {"adiaeresis", true}, {"odiaeresis", false}, {"adiaeresis", false}},
         L"\u00f6\u00e4"},
        {"a digit and a keypad digit rolled over",
         "us",
         true,
         L"",
         {{"KP_2", true}, {"2", true}, {"KP_2", false}, {"2", false}, {"KP_2", true}, {"KP_2", false}},
         L"222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(useLayout(c.layout));
        numLock(c.numLock);
        edit_->SetText(c.before);
        edit_->SetSel(-1, -1);
        window_->keys.clear();
        sent_ = 0;
        bool allCame = true;
        for (const Step& s : c.steps) {
            if (key(codeOf(s.keysym), s.down)) continue;
            ADD_FAILURE() << (s.down ? "press of " : "release of ") << s.keysym << " did not come; got "
                          << describe(window_->keys);
            allCame = false;
            break;
        }
        if (!allCame) {
            letGoOfEveryKey();
            continue;
        }
        EXPECT_EQ(wideToUtf8(edit_->GetText()), wideToUtf8(c.after)) << describe(window_->keys);
        // Each release carries the name of its press, and no press is a repeat (the server
        // repeats nothing here).
        std::multiset<UINT> pressed, released;
        for (const KeyMessage& k : window_->keys) {
            EXPECT_FALSE(k.repeat) << describe(k);
            if (k.msg == WM_KEYDOWN) pressed.insert(k.vk);
            if (k.msg == WM_KEYUP) released.insert(k.vk);
        }
        EXPECT_EQ(pressed, released) << describe(window_->keys);
        EXPECT_FALSE(Input::isKeyDown(VK_SHIFT));
        EXPECT_FALSE(Input::isKeyDown(VK_RETURN));
        EXPECT_FALSE(Input::isKeyDown(VK_PACKET));
    }
}

// A seeded random walk over presses and releases of digits, keypad digits with Num Lock on and
// off (Num Lock itself among the keys), both Shift keys, both Enter keys and two German letters
// without a code of their own, with the server repeating nothing: every press reaches the edit
// once, as one key-down with the character its key gives at that press, and every release once
// under its press's name. VELMOR_KEY_WALK_SEED replays a seed.
TEST_F(EditKeysX11, EveryPressAndReleaseOfARandomWalkReachesTheEditOnce) {
    ASSERT_NO_FATAL_FAILURE(useLayout("de"));
    numLock(true);
    const char* given = std::getenv("VELMOR_KEY_WALK_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VELMOR_KEY_WALK_SEED=" + std::to_string(seed) + " replays it)");

    enum Kind { Digit, Keypad, Shift, Enter, Letter, NumLock };
    struct WalkKey {
        const char* keysym;
        Kind kind;
        UINT vk;         // the name of a press (a keypad key's with its digit)
        UINT vkOther;    // a keypad key's name without its digit
        wchar_t plain;   // the character without Shift (a keypad key's digit)
        wchar_t shifted;
        unsigned code = 0;
    };
    std::vector<WalkKey> keys = {
        {"1", Digit, '1', 0, L'1', L'!'},
        {"2", Digit, '2', 0, L'2', L'"'},
        {"KP_1", Keypad, VK_NUMPAD0 + 1, VK_END, L'1', 0},
        {"KP_2", Keypad, VK_NUMPAD0 + 2, VK_DOWN, L'2', 0},
        {"Shift_L", Shift, VK_SHIFT, 0, 0, 0},
        {"Shift_R", Shift, VK_SHIFT, 0, 0, 0},
        {"Return", Enter, VK_RETURN, 0, L'\r', L'\r'},
        {"KP_Enter", Enter, VK_RETURN, 0, L'\r', L'\r'},
        {"adiaeresis", Letter, VK_PACKET, 0, L'\u00e4', L'\u00c4'},
        {"odiaeresis", Letter, VK_PACKET, 0, L'\u00f6', L'\u00d6'},
        {"Num_Lock", NumLock, 0x90, 0, 0, 0},
    };
    for (WalkKey& k : keys) {
        k.code = codeOf(k.keysym);
        ASSERT_NE(k.code, 0u) << k.keysym;
    }

    // The state the keys make: held keys with the name their press got; Num Lock as the
    // server's lock works (locked at a press when it was not, unlocked at the release of a
    // press that found it locked).
    std::map<size_t, UINT> held;
    bool numLocked = true, unlockAtRelease = false;
    auto heldOf = [&](Kind kind) {
        for (const auto& h : held)
            if (keys[h.first].kind == kind) return true;
        return false;
    };
    auto shiftHeld = [&] { return heldOf(Shift); };
    auto numLockOn = [&] { return numLocked || heldOf(NumLock); };

    std::mt19937 rng(seed);
    std::vector<KeyMessage> expected;
    window_->keys.clear();
    sent_ = 0;
    const int kSteps = 3000;
    for (int step = 0; step < kSteps + static_cast<int>(keys.size()); ++step) {
        size_t i;
        if (step < kSteps) {
            i = std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng);
            // Shift with Num Lock is another key (it turns the keypad into the pointer's).
            if (keys[i].kind == NumLock && !held.count(i) && shiftHeld()) continue;
        } else if (!held.empty()) {
            i = held.begin()->first;  // the walk ends with every key up
        } else {
            break;
        }
        const WalkKey& k = keys[i];
        const bool down = !held.count(i);
        if (down) {
            UINT vk = k.vk;
            wchar_t ch = shiftHeld() ? k.shifted : k.plain;
            if (k.kind == Keypad) {
                // The keypad gives its digits with Num Lock and without Shift (Shift gives the
                // other meaning for as long as it is held, as on the system the windows were
                // made for).
                const bool digit = numLockOn() && !shiftHeld();
                vk = digit ? k.vk : k.vkOther;
                ch = digit ? k.plain : 0;
            }
            held[i] = vk;
            expected.push_back(KeyMessage{WM_KEYDOWN, vk, false, ch});
            if (k.kind == NumLock) {
                unlockAtRelease = numLocked;
                numLocked = true;
            }
        } else {
            expected.push_back(KeyMessage{WM_KEYUP, held[i], false, 0});
            held.erase(i);
            if (k.kind == NumLock && unlockAtRelease) numLocked = false;
        }
        ASSERT_TRUE(key(k.code, down)) << "step " << step << ": " << (down ? "press of " : "release of ")
                                       << k.keysym << " did not come";
        ASSERT_EQ(window_->keys.size(), expected.size())
            << "step " << step << " (" << k.keysym << (down ? " down" : " up") << "): got "
            << describe(window_->keys.back());
        ASSERT_EQ(window_->keys.back(), expected.back())
            << "step " << step << " (" << k.keysym << (down ? " down" : " up") << "): got "
            << describe(window_->keys.back()) << ", meant " << describe(expected.back()) << "; held "
            << [&] {
                   std::string h;
                   for (const auto& e : held) h += std::string(keys[e.first].keysym) + " ";
                   return h;
               }()
            << (numLocked ? "(Num Lock locked)" : "(Num Lock not locked)");
    }
    TestLoop::runUntilIdle();
    EXPECT_EQ(window_->keys.size(), expected.size()) << "nothing more came after the last key";
    for (UINT vk : {VK_SHIFT, VK_RETURN, VK_PACKET, VK_NUMPAD0 + 1, VK_END}) EXPECT_FALSE(Input::isKeyDown(vk)) << vk;
}
