#pragma once
// Another program's side of the desktop clipboard (the X CLIPBOARD selection), as a browser or
// a chat would hold it: a connection of its own to the display, apart from the program under
// test and from the Screen. put() owns the selection and answers every request for it (as
// UTF8_STRING, STRING or the TARGETS list) from a thread of its own until another client takes
// it; read() asks the selection's owner now for its text, as a paste into that other program.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

typedef struct _XDisplay Display;

namespace Velmor {
namespace Journeys {

class OtherClipboard {
public:
    // Connects to $DISPLAY; throws std::runtime_error when it cannot.
    OtherClipboard();
    ~OtherClipboard();
    OtherClipboard(const OtherClipboard&) = delete;
    OtherClipboard& operator=(const OtherClipboard&) = delete;

    // Owns CLIPBOARD with this UTF-8 text; false when the server did not give it.
    bool put(const std::string& text);
    // Whether this client still owns it (another program's copy takes it away).
    bool owns() const { return owned_; }
    // The selection's text as UTF-8, asked of its owner now; "" when there is none or no
    // answer within ms.
    std::string read(int ms = 2000);

private:
    void serve();
    void answer(void* request);

    Display* dpy_ = nullptr;
    unsigned long window_ = 0;
    unsigned long clipboard_ = 0, utf8_ = 0, targets_ = 0, property_ = 0;
    std::mutex mutex_;
    std::string text_;
    std::atomic<bool> owned_{false};
    std::atomic<bool> stop_{false};
    std::thread server_;
};

}  // namespace Journeys
}  // namespace Velmor
