#pragma once
// The QQ sign-in window. The exchange's QQ login page is a web page: it is shown by the web
// helper, a small program of ours (velmor-weblogin, WebKitGTK) in a process of its own, so
// that the browser's event loop and any crash of it stay out of the client. Its window is
// kept above the login window that owns it (the login window is disabled meanwhile).
//
// The helper loads only https pages, keeps nothing on disk, trusts the client's CA bundle
// ("root.pem") besides the system's, and reports once, over a pipe, the texts of the
// elements "key", "resultCode" and "coin_session_user_id" of the first loaded document
// whose address is https on the allowed host (the "cn" site's web host) and that has a key
// and a result code; documents of any other host are ignored, whatever they carry. It then
// ends. Esc or closing its window ends it without a report. A page whose web process ended
// (the browser's crash) is not left blank: the helper's window says so and loads it again.
//
// Signals (UI thread): `page` with the values; `closed` when the helper ended without values
// (its exit: the user closed it, or it could not run or crashed). Exactly one of them, once.
//
// At most one exists at a time (current()). Close() ends the helper; destroying the object
// ends it too, so the helper never outlives its window.
//
// Threading: made and used on the UI thread; one reader thread per helper reads the pipe and
// hands plain values to the UI thread through the Handler.

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/Handler.h"
#include "core/ListenerList.h"
#include "platform/win32/win32.h"

// The values of the final page, as the page carried them (UTF-8 text).
struct QQLoginParams {
    std::string resultCode;
    std::string key;
    std::string userId;
};

class QQLoginWnd {
public:
    enum class Ending { UserClosed, Failed };

    // Starts the helper for `url`, its window owned by `owner`'s top-level window. Null when
    // the helper cannot be started (not installed, no display).
    static std::unique_ptr<QQLoginWnd> open(HWND owner, const std::string& url, const std::string& allowedHost,
                                            const std::string& caFile);
    static QQLoginWnd* current();

    // Where the helper program is: `velmor-weblogin` beside the executable unless set (or
    // given by $VELMOR_WEBLOGIN).
    static void setHelperPath(const std::string& path);
    static std::string helperPath();

    ~QQLoginWnd();
    QQLoginWnd(const QQLoginWnd&) = delete;
    QQLoginWnd& operator=(const QQLoginWnd&) = delete;

    // Ends the helper; `closed` follows unless `page` came first.
    void Close();
    pid_t processId() const { return pid; }

    Velmor::OS::ListenerList<void(const QQLoginParams&)> page;
    Velmor::OS::ListenerList<void(Ending)> closed;

    // One line of the helper's report ("page", then the three values, tab-separated and
    // percent-encoded) read back; false for anything else.
    static bool parseReport(const std::string& line, QQLoginParams& out);
    // The top-level window a (child) window belongs to: the window that owns the sign-in.
    static HWND ownerTopLevel(HWND window);

private:
    QQLoginWnd() = default;
    void readReports(int fd, int wakeFd);
    void deliver(bool gotPage, const QQLoginParams& params, int exitCode);

    pid_t pid = -1;
    int wakeWrite = -1;
    int wakeRead = -1;
    bool ended = false;
    std::atomic<bool> reaped{false};  // by the reader, once the helper ended without a report
    std::thread reader;
    Velmor::OS::Handler handler;
};
