// Keys typed into an edit on a real X display, each through XTEST by its key code as the
// keyboard sends it: a key is one key from its press to its release, whatever name the X
// server gives each of its events, and keys that share a name are still two keys. A keypad
// digit let go under Shift came up as End and its next press was taken for a repeat and
// dropped (a typed figure lost); a second Enter key, or a second letter without a code of its
// own (German), pressed while the first was held, was dropped or marked a repeat. A key is
// named by the key on every layout: on a Russian layout alone every letter key was nameless,
// and Ctrl+A, C, X, V did nothing (Ctrl+A and a digit appended the digit to the amount).

#include "GalleryEditX11.h"

#include "platform/dui/UIlib.h"
#include "platform/win32/Folders.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace Velmor::Platform;

namespace {

// A key message the window got: the key-downs with the character their translation typed,
// and their previous-state bit (a key of their name was down before).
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
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"click" && msg.pSender) ++clicks[msg.pSender->GetName()];
        WindowImplBase::Notify(msg);
    }
    size_t keyEvents() const {
        size_t n = 0;
        for (const KeyMessage& k : keys) n += k.msg != WM_CHAR;
        return n;
    }
    size_t repeatsSince(size_t from) const {
        size_t n = 0;
        for (size_t i = from; i < keys.size(); ++i) n += keys[i].msg == WM_KEYDOWN && keys[i].repeat;
        return n;
    }
    std::vector<KeyMessage> keys;
    std::map<std::wstring, int> clicks;
};

}  // namespace

class EditKeysX11 : public Velmor::Testing::GalleryEditX11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (HasFatalFailure()) return;
        window_ = new KeyEditWindow;
        openAndClickEdit(window_, L"Keys");
    }

    unsigned codeOf(const char* keysym) { return keyCodeOf(keysym); }
    // The key goes down or up by its code, as the keyboard sends it; the loop then runs until
    // the window got its message (each press and release is one; the server repeats no key
    // here), as a person's next key comes after the last was read. False when it did not come.
    bool key(unsigned code, bool down) {
        if (!code) return false;
        keyCode(code, down);
        const size_t want = ++sent_;
        return pumpUntil([&] { return window_->keyEvents() >= want; }, 3000);
    }
    // The edit's text, the caret at its end, and the key record emptied.
    void startWith(const wchar_t* text) {
        edit_->SetText(text);
        edit_->SetSel(-1, -1);
        window_->keys.clear();
        sent_ = 0;
    }

    void walk(bool keysRepeat, int steps);

    KeyEditWindow* window_ = nullptr;
    size_t sent_ = 0;
};

// One key from its press to its release: each press reaches the edit once as a key-down, each
// release once, under the name its press got, and the edit shows every character typed. A
// press's previous-state bit is set only where another key of its name was down (the server
// repeats nothing here).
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
        ASSERT_NO_FATAL_FAILURE(numLock(c.numLock));
        startWith(c.before);
        bool allCame = true;
        for (const Step& s : c.steps) {
            if (key(codeOf(s.keysym), s.down)) continue;
            ADD_FAILURE() << (s.down ? "press of " : "release of ") << s.keysym << " did not come; got "
                          << describe(window_->keys);
            allCame = false;
            break;
        }
        if (!allCame) {
            letGoOfHeldKeyCodes();
            continue;
        }
        EXPECT_EQ(wideToUtf8(edit_->GetText()), wideToUtf8(c.after)) << describe(window_->keys);
        // Each release carries the name of its press.
        std::multiset<UINT> pressed, released;
        std::map<UINT, int> down;
        for (const KeyMessage& k : window_->keys) {
            if (k.msg == WM_KEYDOWN) {
                EXPECT_EQ(k.repeat, down[k.vk] > 0) << describe(k) << " in " << describe(window_->keys);
                ++down[k.vk];
                pressed.insert(k.vk);
            }
            if (k.msg == WM_KEYUP) {
                --down[k.vk];
                released.insert(k.vk);
            }
        }
        EXPECT_EQ(pressed, released) << describe(window_->keys);
        EXPECT_FALSE(Input::isKeyDown(VK_SHIFT));
        EXPECT_FALSE(Input::isKeyDown(VK_RETURN));
        EXPECT_FALSE(Input::isKeyDown(VK_PACKET));
    }
}

// A held key's repeats are its press again, whatever the X server makes of the key since: a
// keypad 1 pressed under Shift is End until it is let go (its repeats typed 1 once Shift was
// let go), and a letter held while the layout changes repeats the letter it typed.
TEST_F(EditKeysX11, RepeatsCarryTheNameAndCharacterOfTheirPress) {
    struct Step {
        enum Kind { Press, Release, Repeats, Layout } kind;
        const char* keysym;  // Press, Release
        int n;               // Repeats: how many more to wait for; Layout: the group to lock
    };
    struct Case {
        const char* name;
        const char* layouts;
        const char* held;  // the key that repeats
        const wchar_t* before;
        long caret;
        std::vector<Step> steps;
        std::function<void(const std::vector<KeyMessage>&)> expect;
    };
    const Case cases[] = {
        {"a keypad 1 pressed as End under Shift, Shift let go",
         "us",
         "KP_1",
         L"12345",
         0,
         {{Step::Press, "Shift_L", 0},
          {Step::Press, "KP_1", 0},
          {Step::Release, "Shift_L", 0},
          {Step::Repeats, nullptr, 5},
          {Step::Release, "KP_1", 0}},
         [&](const std::vector<KeyMessage>& keys) {
             // Shift+End chose the text, and End without Shift went to its end: nothing typed.
             EXPECT_EQ(wideToUtf8(edit_->GetText()), "12345");
             for (const KeyMessage& k : keys)
                 if (k.msg == WM_KEYDOWN && k.vk != VK_SHIFT)
                     EXPECT_TRUE(k.vk == VK_END && k.ch == 0) << describe(k);
         }},
        {"a German letter held while the layout changes to Russian",
         "de,ru",
         "adiaeresis",
         L"",
         0,
         {{Step::Press, "adiaeresis", 0},
          {Step::Repeats, nullptr, 2},
          {Step::Layout, nullptr, 1},
          {Step::Repeats, nullptr, 10},
          {Step::Release, "adiaeresis", 0},
          {Step::Layout, nullptr, 0}},
         [&](const std::vector<KeyMessage>& keys) {
             // Each key-down types the letter (the edit takes 15 characters: a loaded machine
             // reads more repeats than the test waits for).
             for (const KeyMessage& k : keys)
                 if (k.msg == WM_KEYDOWN) EXPECT_TRUE(k.vk == VK_PACKET && k.ch == L'\u00e4') << describe(k);
             const std::wstring text = edit_->GetText();
             EXPECT_EQ(text, std::wstring(text.size(), L'\u00e4'));
             EXPECT_GE(text.size(), 13u) << "the press and the repeats waited for";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(useLayout(c.layouts));
        ASSERT_NO_FATAL_FAILURE(numLock(true));
        edit_->SetText(c.before);
        edit_->SetSel(c.caret, c.caret);
        window_->keys.clear();
        const bool allCame = withKeysRepeating({codeOf(c.held)}, [&] {
            size_t events = 0;  // presses and releases: no key shares a name with another here
            auto notRepeats = [&] {
                size_t n = 0;
                for (const KeyMessage& k : window_->keys) n += k.msg != WM_CHAR && !k.repeat;
                return n;
            };
            for (const Step& s : c.steps) {
                bool came = true;
                if (s.kind == Step::Press || s.kind == Step::Release) {
                    keyCode(codeOf(s.keysym), s.kind == Step::Press);
                    ++events;
                    came = pumpUntil([&] { return notRepeats() >= events; }, 3000);
                } else if (s.kind == Step::Repeats) {
                    const size_t from = window_->keys.size();
                    came = pumpUntil([&] { return window_->repeatsSince(from) >= static_cast<size_t>(s.n); }, 3000);
                } else {
                    XkbLockGroup(inspect_, XkbUseCoreKbd, static_cast<unsigned>(s.n));
                    XSync(inspect_, False);
                }
                if (!came) {
                    ADD_FAILURE() << "step " << (&s - c.steps.data()) << " did not come; got " << describe(window_->keys);
                    return false;
                }
            }
            return true;
        });
        if (!allCame) {
            letGoOfHeldKeyCodes();
            continue;
        }
        c.expect(window_->keys);
        EXPECT_FALSE(Input::isKeyDown(VK_END));
        EXPECT_FALSE(Input::isKeyDown(VK_PACKET));
    }
}

// Ctrl+A, C, X and V on the key that carries the letter, on every layout, also those without
// Latin letters: Ctrl+A and a digit replace the text, cut and copied text is pasted back.
TEST_F(EditKeysX11, ShortcutsWorkOnEveryLayout) {
    struct Case {
        const char* layouts;
        int group;         // the one active
        const char* keyA;  // the place of the key that is A on that layout
        bool digitShifted; // the digit row gives digits with Shift (French)
    };
    const Case cases[] = {
        {"us", 0, "AC01", false}, {"de", 0, "AC01", false}, {"fr", 0, "AD01", true},
        {"ru", 0, "AC01", false}, {"us,ru", 1, "AC01", false},
        // Russian typed through a French keyboard: Ctrl with the key that is A on its French
        // layout is Ctrl+A, as the keys' labels say.
        {"fr,ru", 1, "AD01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + ", group " + std::to_string(c.group));
        ASSERT_NO_FATAL_FAILURE(useLayout(c.layouts, c.group));
        const unsigned ctrl = codeOf("Control_L"), shift = codeOf("Shift_L"), two = keyCodeOf("AE02");
        bool allCame = true;
        auto tap = [&](unsigned code, unsigned modifier) {
            allCame = allCame && (!modifier || key(modifier, true)) && key(code, true) && key(code, false) &&
                      (!modifier || key(modifier, false));
        };
        auto ctrlWith = [&](const char* place) { tap(keyCodeOf(place), ctrl); };
        auto digit2 = [&] { tap(two, c.digitShifted ? shift : 0); };

        startWith(L"570.5");
        ctrlWith(c.keyA);
        digit2();
        EXPECT_EQ(wideToUtf8(edit_->GetText()), "2") << "Ctrl+A then 2; " << describe(window_->keys);

        startWith(L"570.5");
        ctrlWith(c.keyA);
        ctrlWith("AB03");  // C
        digit2();
        ctrlWith(c.keyA);
        ctrlWith("AB04");  // V
        EXPECT_EQ(wideToUtf8(edit_->GetText()), "570.5") << "copied, replaced, pasted back; " << describe(window_->keys);

        ctrlWith(c.keyA);
        ctrlWith("AB02");  // X
        EXPECT_EQ(wideToUtf8(edit_->GetText()), "") << "cut";
        ctrlWith("AB04");
        EXPECT_EQ(wideToUtf8(edit_->GetText()), "570.5") << "pasted back; " << describe(window_->keys);
        EXPECT_TRUE(allCame) << describe(window_->keys);
        if (!allCame) letGoOfHeldKeyCodes();
    }
}

// Both Enter keys rolled over on a focused button or check box: it acts once while any key of
// the name is held, as for a held key's repeats (the second key's press clicked the button
// again, and the check box flipped back). The edit takes both (the first test).
TEST_F(EditKeysX11, BothEnterKeysRolledOverActOnceOnAFocusedButton) {
    ASSERT_NO_FATAL_FAILURE(useLayout("us"));
    const unsigned ret = codeOf("Return"), kpEnter = codeOf("KP_Enter");
    CPaintManagerUI* pm = window_->GetPaintManager();
    auto* check = static_cast<COptionUI*>(pm->FindControl(L"opt_check"));
    CControlUI* button = pm->FindControl(L"button");
    ASSERT_TRUE(check && button);
    for (CControlUI* target : {button, static_cast<CControlUI*>(check)}) {
        SCOPED_TRACE(wideToUtf8(target->GetName()));
        const bool wasChecked = check->IsSelected();
        target->SetFocus();
        window_->clicks.clear();
        window_->keys.clear();
        sent_ = 0;
        const bool allCame = key(ret, true) && key(kpEnter, true) && key(ret, false) && key(kpEnter, false) &&
                             key(kpEnter, true) && key(kpEnter, false);
        ASSERT_TRUE(allCame) << describe(window_->keys);
        EXPECT_EQ(window_->clicks[target->GetName()], 2) << "once for the rolled pair, once for the last press; "
                                                        << describe(window_->keys);
        EXPECT_EQ(check->IsSelected(), wasChecked) << "flipped twice";
    }
}

// A seeded random walk over presses and releases of digits, keypad digits with Num Lock on and
// off (Num Lock itself among the keys), both Shift keys, both Enter keys and two German letters
// without a code of their own: every press reaches the edit once, as one key-down with the
// character its key gives at that press (its previous-state bit set where a key of its name was
// down), and every release once under its press's name. Where the keys repeat (all but Shift
// and Num Lock, as a person holds them; the walk waits for repeats after some steps), the
// repeats of the key pressed last come between, each its press again, and no other key's.
// VELMOR_KEY_WALK_SEED replays a seed.
void EditKeysX11::walk(bool keysRepeat, int steps) {
    ASSERT_NO_FATAL_FAILURE(useLayout("de"));
    ASSERT_NO_FATAL_FAILURE(numLock(true));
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
        bool repeats() const { return kind != Shift && kind != NumLock; }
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
    std::vector<unsigned> repeating;
    for (WalkKey& k : keys) {
        k.code = codeOf(k.keysym);
        ASSERT_NE(k.code, 0u) << k.keysym;
        if (keysRepeat && k.repeats()) repeating.push_back(k.code);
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
    auto heldText = [&] {
        std::string h;
        for (const auto& e : held) h += std::string(keys[e.first].keysym) + " ";
        return h + (numLocked ? "(Num Lock locked)" : "(Num Lock not locked)");
    };

    // What the window must get, key by key, and how far its messages were matched against it:
    // a message is the next one meant, or (where keys repeat) a repeat of the key whose press
    // was matched last, while it is held.
    std::vector<KeyMessage> expected;
    std::vector<size_t> expectedKey;
    size_t seen = 0, matched = 0, repeatsSeen = 0;
    long repeater = -1;
    KeyMessage repeaterPress{};
    std::string fault;
    auto check = [&] {
        for (; seen < window_->keys.size() && fault.empty(); ++seen) {
            const KeyMessage& got = window_->keys[seen];
            if (matched < expected.size() && got == expected[matched]) {
                const size_t k = expectedKey[matched++];
                if (got.msg == WM_KEYDOWN) {
                    repeater = keys[k].repeats() ? static_cast<long>(k) : -1;
                    repeaterPress = KeyMessage{WM_KEYDOWN, got.vk, true, got.ch};
                } else if (repeater == static_cast<long>(k)) {
                    repeater = -1;
                }
            } else if (keysRepeat && repeater >= 0 && got == repeaterPress) {
                ++repeatsSeen;
            } else {
                fault = "got " + describe(got) + ", meant " +
                        (matched < expected.size() ? describe(expected[matched]) : std::string("nothing more")) +
                        (repeater >= 0 ? " or a repeat of " + describe(repeaterPress) : std::string()) + "; held " +
                        heldText();
            }
        }
        return fault.empty();
    };
    auto allMatched = [&] { return !check() || matched == expected.size(); };

    auto run = [&] {
        std::mt19937 rng(seed);
        window_->keys.clear();
        for (int step = 0; step < steps + static_cast<int>(keys.size()); ++step) {
            size_t i;
            if (step < steps) {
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
                bool nameDown = false;
                for (const auto& h : held) nameDown = nameDown || h.second == vk;
                held[i] = vk;
                expected.push_back(KeyMessage{WM_KEYDOWN, vk, nameDown, ch});
                if (k.kind == NumLock) {
                    unlockAtRelease = numLocked;
                    numLocked = true;
                }
            } else {
                expected.push_back(KeyMessage{WM_KEYUP, held[i], false, 0});
                held.erase(i);
                if (k.kind == NumLock && unlockAtRelease) numLocked = false;
            }
            expectedKey.push_back(i);
            keyCode(k.code, down);
            const std::string what = "step " + std::to_string(step) + " (" + k.keysym + (down ? " down)" : " up)");
            if (!pumpUntil(allMatched, 3000) || !fault.empty()) {
                ADD_FAILURE() << what << ": " << (fault.empty() ? "its message did not come" : fault);
                return false;
            }
            // A person holds some keys a while: the key pressed last repeats, also after a
            // release of another (Shift, under which a keypad key went down as End).
            if (keysRepeat && repeater >= 0 && rng() % 4 == 0) {
                const size_t before = repeatsSeen;
                if (!pumpUntil([&] { return !check() || repeatsSeen >= before + 2; }, 3000) || !fault.empty()) {
                    ADD_FAILURE() << what << ": " << (fault.empty() ? "held, it did not repeat" : fault);
                    return false;
                }
            }
        }
        return true;
    };
    const bool walked = keysRepeat ? withKeysRepeating(repeating, run) : run();
    if (!walked) {
        letGoOfHeldKeyCodes();
        return;
    }
    TestLoop::runUntilIdle();
    EXPECT_TRUE(check()) << fault;
    EXPECT_EQ(matched, expected.size()) << "nothing more came after the last key";
    if (keysRepeat) EXPECT_GT(repeatsSeen, 0u);
    for (UINT vk : {VK_SHIFT, VK_RETURN, VK_PACKET, VK_NUMPAD0 + 1, VK_END}) EXPECT_FALSE(Input::isKeyDown(vk)) << vk;
}

TEST_F(EditKeysX11, EveryPressAndReleaseOfARandomWalkReachesTheEditOnce) { walk(false, 3000); }

TEST_F(EditKeysX11, EveryPressReleaseAndRepeatOfARandomWalkReachesTheEditOnce) { walk(true, 1500); }
