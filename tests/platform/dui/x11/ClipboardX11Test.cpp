// The edits' clipboard on a real X display: pasting what another X client owns, copying for
// another client to read, and an owner that never answers.

#include "GalleryEditX11.h"

#include "platform/display/X11Clipboard.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/Folders.h"

#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace Velmor::Platform;

namespace {

// Another program that owns CLIPBOARD, answering on its own connection and thread (the
// paste waits on the UI thread, so the answer must come from elsewhere).
class SelectionOwner {
public:
    // How it answers a request for UTF8_STRING.
    enum Mode { Utf8, RefuseUtf8, Incr };

    SelectionOwner(std::string bytes, Mode mode) : bytes_(std::move(bytes)), mode_(mode) {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) return;
        win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        incr_ = XInternAtom(dpy_, "INCR", False);
        XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
        XSync(dpy_, False);
        owning_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
        thread_ = std::thread([this] { run(); });
    }
    ~SelectionOwner() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool owning() const { return owning_; }
    int requests() const { return requests_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            ::poll(&p, 1, 10);
            while (XPending(dpy_) > 0) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (ev.type == SelectionRequest) answer(ev.xselectionrequest);
            }
        }
    }
    void answer(const XSelectionRequestEvent& req) {
        ++requests_;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = req.requestor;
        reply.selection = req.selection;
        reply.target = req.target;
        reply.time = req.time;
        reply.property = None;
        if (req.target == utf8_ && mode_ == Utf8) {
            XChangeProperty(dpy_, req.requestor, req.property, utf8_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes_.data()), static_cast<int>(bytes_.size()));
            reply.property = req.property;
        } else if (req.target == utf8_ && mode_ == Incr) {
            long size = static_cast<long>(bytes_.size());
            XChangeProperty(dpy_, req.requestor, req.property, incr_, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
            reply.property = req.property;
        } else if (req.target == XA_STRING && mode_ == RefuseUtf8) {
            XChangeProperty(dpy_, req.requestor, req.property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes_.data()), static_cast<int>(bytes_.size()));
            reply.property = req.property;
        }
        XSendEvent(dpy_, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy_);
    }

    std::string bytes_;
    Mode mode_;
    Display* dpy_ = nullptr;
    ::Window win_ = 0;
    Atom clipboard_ = 0, utf8_ = 0, incr_ = 0;
    bool owning_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace

class ClipboardX11 : public Velmor::Testing::GalleryEditX11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (HasFatalFailure()) return;
        Velmor::Dui::Clipboard::setProvider(&clipboardText, &setClipboardText);
        openAndClickEdit(new Velmor::Testing::GalleryEditWindow(L"VelmorDuiClipboardWnd"), L"Clipboard");
    }
    void TearDown() override {
        Velmor::Dui::Clipboard::setProvider(nullptr, nullptr);
        X11Test::TearDown();
    }
    // Pastes at the end of the edit's text, then types a marker: once the marker is there,
    // the paste has been handled, whatever it inserted.
    std::wstring pasteAtEnd() {
        const std::wstring before = edit_->GetText();
        EXPECT_TRUE(xdotool({"key", "End", "ctrl+v", "9"}));
        std::wstring text;
        EXPECT_TRUE(pumpUntil([&] {
            text = edit_->GetText();
            return text.size() > before.size() && text.back() == L'9';
        })) << wideToUtf8(edit_->GetText());
        return text.substr(before.size(), text.size() - before.size() - 1);
    }
    // What another client gets when it converts CLIPBOARD to target (nullopt-like: false
    // when refused or unanswered).
    bool convert(const char* target, Atom* type, std::vector<unsigned char>* bytes) {
        const ::Window w = XCreateSimpleWindow(inspect_, DefaultRootWindow(inspect_), 0, 0, 1, 1, 0, 0, 0);
        const Atom prop = XInternAtom(inspect_, "TEST_SEL", False);
        XConvertSelection(inspect_, XInternAtom(inspect_, "CLIPBOARD", False), XInternAtom(inspect_, target, False),
                          prop, w, CurrentTime);
        XFlush(inspect_);
        XEvent ev;
        const bool answered = pumpUntil([&] { return XCheckTypedWindowEvent(inspect_, w, SelectionNotify, &ev); });
        bool ok = false;
        if (answered && ev.xselection.property == prop) {
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(inspect_, w, prop, 0, 1 << 20, True, AnyPropertyType, type, &format, &n, &after,
                                   &data) == Success) {
                const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
                if (data) bytes->assign(data, data + n * unit);
                ok = true;
            }
            if (data) XFree(data);
        }
        XDestroyWindow(inspect_, w);
        return ok;
    }
};

TEST_F(ClipboardX11, PastesWhatAnotherProgramOwns) {
    struct Case {
        const char* what;
        std::string bytes;
        SelectionOwner::Mode mode;
        std::wstring pasted;
    };
    const std::vector<Case> cases = {
        {"UTF-8 text with Chinese", "42.5\xE5\x85\x83", SelectionOwner::Utf8, L"42.5\u5143"},
        {"a line break is dropped by the edit", "1\n2", SelectionOwner::Utf8, L"12"},
        {"only STRING offered: Latin-1", "7\xB0", SelectionOwner::RefuseUtf8, L"7\u00B0"},
        {"invalid UTF-8 pastes nothing", "12\xFF" "3", SelectionOwner::Utf8, L""},
        {"a surrogate in UTF-8 pastes nothing", "1\xED\xA0\x80", SelectionOwner::Utf8, L""},
        {"an INCR transfer is refused", "123", SelectionOwner::Incr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit_->SetText(L"1");
        SelectionOwner owner(c.bytes, c.mode);
        EXPECT_TRUE(owner.owning());
        if (!owner.owning()) continue;
        EXPECT_EQ(pasteAtEnd(), c.pasted);
        EXPECT_GE(owner.requests(), 1);
    }
}

TEST_F(ClipboardX11, AnotherProgramReadsWhatTheEditCopies) {
    edit_->SetText(L"\u4E70\u5165 3.25");
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "ctrl+c"}));
    Atom owner = XInternAtom(inspect_, "CLIPBOARD", False);
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(inspect_, owner) != None; }));

    Atom type = None;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(convert("UTF8_STRING", &type, &bytes));
    EXPECT_EQ(type, XInternAtom(inspect_, "UTF8_STRING", False));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xE4\xB9\xB0\xE5\x85\xA5 3.25");

    bytes.clear();
    ASSERT_TRUE(convert("STRING", &type, &bytes));
    EXPECT_EQ(type, XA_STRING);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "?? 3.25") << "characters outside Latin-1 become '?'";

    bytes.clear();
    ASSERT_TRUE(convert("TARGETS", &type, &bytes));
    EXPECT_EQ(type, XA_ATOM);
    ASSERT_EQ(bytes.size(), 3 * sizeof(long));
    std::vector<Atom> targets(reinterpret_cast<const long*>(bytes.data()), reinterpret_cast<const long*>(bytes.data()) + 3);
    EXPECT_EQ(targets, (std::vector<Atom>{XInternAtom(inspect_, "TARGETS", False),
                                          XInternAtom(inspect_, "UTF8_STRING", False), XA_STRING}));

    bytes.clear();
    EXPECT_FALSE(convert("image/png", &type, &bytes)) << "other forms are refused";

    // Pasting into our own edit needs no round trip and gives the same text.
    EXPECT_EQ(pasteAtEnd(), L"\u4E70\u5165 3.25");
}

TEST_F(ClipboardX11, TheEditLetsGoWhenAnotherProgramTakesTheClipboard) {
    edit_->SetText(L"5.5");
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "ctrl+c"}));
    const Atom clipboard = XInternAtom(inspect_, "CLIPBOARD", False);
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(inspect_, clipboard) != None; }));
    {
        SelectionOwner other("8", SelectionOwner::Utf8);
        ASSERT_TRUE(other.owning());
        edit_->SetText(L"1");
        EXPECT_EQ(pasteAtEnd(), L"8");
    }
    // The other program is gone and with it the selection: nothing to paste, and our old
    // text does not come back.
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(inspect_, clipboard) == None; }));
    edit_->SetText(L"1");
    EXPECT_EQ(pasteAtEnd(), L"");
}

TEST_F(ClipboardX11, AnOwnerThatNeverAnswersDoesNotFreezeThePaste) {
    // Owns CLIPBOARD and never reads its connection.
    Display* silent = XOpenDisplay(nullptr);
    ASSERT_NE(silent, nullptr);
    const ::Window w = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(silent, "CLIPBOARD", False);
    XSetSelectionOwner(silent, clipboard, w, CurrentTime);
    XSync(silent, False);
    ASSERT_EQ(XGetSelectionOwner(silent, clipboard), w);

    // The paste waits out its bound and no more: it sets its deadline at the bound, no wait
    // on the connection may last past it, and it gives up only once the clock has reached it.
    // What it asked of the clock is checked, not how long the machine took, which load
    // stretches. It says that it gave up: it asked, and did not take the silence for "empty".
    ::testing::internal::CaptureStderr();
    const std::wstring text = clipboardText();
    const std::string said = ::testing::internal::GetCapturedStderr();
    const PasteWait wait = lastPasteWait();
    EXPECT_EQ(text, L"");
    EXPECT_EQ(wait.deadline - wait.askedAt, kPasteWaitMs) << "the deadline is not the bound";
    EXPECT_GE(wait.polls, 1) << "it did not wait for the owner at all";
    EXPECT_LE(wait.furthestPollEnd, wait.deadline)
        << "a wait on the connection could last " << wait.furthestPollEnd - wait.deadline << " ms past the bound";
    EXPECT_GE(wait.gaveUpAt, wait.deadline)
        << "it gave up " << wait.deadline - wait.gaveUpAt << " ms before its bound";
    EXPECT_NE(said.find("did not answer within " + std::to_string(kPasteWaitMs) + " ms"), std::string::npos) << said;

    // Through the edit: nothing is pasted and the window keeps taking input.
    edit_->SetText(L"1");
    EXPECT_EQ(pasteAtEnd(), L"");
    XCloseDisplay(silent);
}
