// Named mutexes as lock files, and the owner's "raise" socket.

#include "platform/system/KernelObjects.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/system.h"
#include "platform/win32/Folders.h"
#include "platform/win32/LoopEventSource.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Velmor {
namespace Platform {

namespace {

// fd is a descriptor exactly while owner is true, and -1 otherwise. The kernel drops the flock
// when the descriptor closes, also when the process dies, so a crash leaves no lock behind.
struct MutexObject {
    std::string path;
    int fd = -1;  // held with flock while owned
    bool owner = false;
};

std::mutex g_lock;
// The live handles. A handle is looked up here before it is followed, so a closed or foreign one
// is refused without touching its memory.
std::set<MutexObject*> g_mutexes;
std::function<void()> g_raise;
int g_raised = 0;

// Prefers the main window and falls back to the login window; with neither open the request has no
// effect.
void defaultRaise() {
    HWND w = FindWindowW(L"VelmorMainFrameWnd", nullptr);
    if (!w) w = FindWindowW(L"VelmorLoginWnd", nullptr);
    if (!w) return;
    SetForegroundWindow(w);
    SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    BringWindowToTop(w);
}

std::string socketPath() { return applicationFolder() + "/velmor.sock"; }

// Creates each missing level in turn. For "/a/b" the leading slash finds cur empty and is skipped,
// the second slash creates "/a", and the end of the string creates "/a/b". A level that exists is
// fine.
bool makeFolders(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) cur += path[i];
    }
    return true;
}

// Only plain names make a file name: no path can be smuggled in through the mutex name.
bool lockPath(LPCWSTR name, std::string* out) {
    if (!name || !*name) return false;
    std::string n = wideToUtf8(name);
    // Counted in UTF-8 bytes. The characters allowed below leave out the backslash, so a name with
    // a Windows prefix such as "Global\" is refused.
    if (n.size() > 64) return false;
    for (char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    *out = applicationFolder() + "/" + n + ".lock";
    return true;
}

// Returns the locked descriptor, -1 when the lock cannot be had at once, or -2 when the file
// cannot be opened. An flock belongs to the open file, so a second attempt within the same process
// meets the lock too. O_CLOEXEC keeps started programs from inheriting it and holding it on.
int tryLock(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -2;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One accepted connection, read without blocking as its bytes arrive.
class RaiseClient : public LoopEventSource {
public:
    explicit RaiseClient(int fd) : fd_(fd) {}
    ~RaiseClient() override { ::close(fd_); }
    int waitFd() const override { return fd_; }
    void pump() override;
    bool done = false;

private:
    int fd_;
    std::string got_;
};

// Accepts connections and owns their clients, each of which is a loop source of its own. A client
// only marks itself done; it is destroyed here, because it cannot be deleted from within its own
// pump().
class RaiseListener : public LoopEventSource {
public:
    explicit RaiseListener(int fd) : fd_(fd) {}
    // The loop holds plain pointers, so each client is unregistered before it is destroyed.
    ~RaiseListener() override {
        for (auto& c : clients_) removeLoopEventSource(c.get());
        ::close(fd_);
    }
    int waitFd() const override { return fd_; }
    // While connections are open it is pumped on every turn: that is where finished ones
    // are let go (a closed one left registered would keep the loop's wait from blocking).
    bool eventsOnlyOnDescriptor() const override { return clients_.empty(); }
    void pump() override {
        for (;;) {
            // The client must not block either, as its pump() reads until nothing is left and
            // would otherwise stall the loop.
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0) break;
            if (clients_.size() >= 8) {  // a flood of connections gets no more room
                ::close(c);
                continue;
            }
            clients_.push_back(std::make_unique<RaiseClient>(c));
            // The registered pointer stays valid when the vector grows, since the vector moves the
            // unique_ptr and not the client.
            addLoopEventSource(clients_.back().get());
        }
        for (auto it = clients_.begin(); it != clients_.end();) {
            if ((*it)->done) {
                removeLoopEventSource(it->get());
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    int fd_;
    std::vector<std::unique_ptr<RaiseClient>> clients_;
};

std::unique_ptr<RaiseListener> g_listener;
std::string g_listenerPath;

// Collects bytes across calls, so "ra" followed later by "ise" still counts as a request. The
// connection is done after the word, at the peer's close, on an error, or past 64 bytes, in which
// case nothing is raised.
void RaiseClient::pump() {
    char buf[16];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            got_.append(buf, static_cast<size_t>(n));
            if (got_.size() > 64) {
                done = true;
                return;
            }
            continue;
        }
        // EAGAIN means that no more bytes are there yet, and the client stays open for the next
        // pump.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) done = true;
        break;
    }
    // The word alone is enough; there is no waiting for the line end or for the peer to close.
    if (got_.compare(0, 5, "raise") == 0 && !done) done = true, got_ = "raise";
    if (done && got_.compare(0, 5, "raise") == 0) {
        // Cleared so that a later pump, such as one that reads the peer's close, does not raise
        // again for the same request.
        got_.clear();
        ++g_raised;
        if (g_raise) g_raise(); else defaultRaise();
    }
}

// To be called only by the owner of the lock, because it removes the socket file it finds. Failure
// is silent: the mutex works as before, only raising is not available.
void startListener() {
    if (g_listener) return;
    std::string path = socketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating zero must fit as well, so a path of exactly the array's size is already too
    // long.
    if (path.size() >= sizeof addr.sun_path) return;  // too long for a socket address: no raising
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(path.c_str());  // we own the lock: any socket file there is stale
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    ::chmod(path.c_str(), 0600);
    g_listener = std::make_unique<RaiseListener>(fd);
    g_listenerPath = path;
    addLoopEventSource(g_listener.get());
}

void stopListener() {
    if (!g_listener) return;
    removeLoopEventSource(g_listener.get());
    g_listener.reset();
    ::unlink(g_listenerPath.c_str());
}

void sendRaise() {
    std::string path = socketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an ignored error instead of a SIGPIPE.
        ssize_t n = ::send(fd, "raise\n", 6, MSG_NOSIGNAL);
        (void)n;
    }
    ::close(fd);
}

// The returned handle is the object's address; closeMutexHandle frees it.
HANDLE newMutex(const std::string& path, int fd, bool owner) {
    auto* m = new MutexObject{path, fd, owner};
    std::lock_guard<std::mutex> g(g_lock);
    g_mutexes.insert(m);
    return m;
}

}  // namespace

void setRaiseHandler(std::function<void()> handler) { g_raise = std::move(handler); }
int raiseRequestsHandled() { return g_raised; }

namespace detail {
bool closeMutexHandle(HANDLE h) {
    MutexObject* m = static_cast<MutexObject*>(h);
    {
        std::lock_guard<std::mutex> g(g_lock);
        // The erase is also the validity check: a second close of the same handle finds nothing
        // and returns before m is followed.
        if (!g_mutexes.erase(m)) return false;
    }
    if (m->owner) {
        // Done while the lock is still held, so the socket file it removes is this instance's own
        // and not one that the next owner has just bound.
        stopListener();
        ::close(m->fd);  // closing the descriptor drops the lock
    }
    delete m;
    return true;
}
}  // namespace detail

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;

// Ends in one of three ways: null on error, a handle with ERROR_ALREADY_EXISTS when another holds
// the lock, or a handle with ERROR_SUCCESS. The caller must read the last error to tell the latter
// two apart. The folder is made first, since the lock file needs it.
HANDLE CreateMutexW(void*, BOOL initialOwner, LPCWSTR name) {
    std::string path;
    if (!lockPath(name, &path) || !makeFolders(applicationFolder())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = tryLock(path);
    if (fd == -2) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (fd == -1) {
        // Someone owns it: a handle that owns nothing, as for an existing Windows mutex.
        SetLastError(ERROR_ALREADY_EXISTS);
        return newMutex(path, -1, false);
    }
    SetLastError(ERROR_SUCCESS);
    if (!initialOwner) {
        ::close(fd);
        return newMutex(path, -1, false);
    }
    startListener();
    return newMutex(path, fd, true);
}

// Tests for an owner by trying to take the lock: getting it proves that there is none. A file that
// cannot be opened counts as absent too, as when the folder has not been made yet.
HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
    std::string path;
    if (!lockPath(name, &path)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = tryLock(path);
    if (fd >= 0 || fd == -2) {
        if (fd >= 0) ::close(fd);  // nobody holds it: the mutex does not exist
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // It exists, so another instance runs: ask it to come to the front.
    sendRaise();
    SetLastError(ERROR_SUCCESS);
    return newMutex(path, -1, false);
}

// Gives up ownership but keeps the handle valid; CloseHandle must still free it, and then finds no
// lock to drop.
BOOL ReleaseMutex(HANDLE h) {
    std::lock_guard<std::mutex> g(g_lock);
    auto* m = static_cast<MutexObject*>(h);
    if (!g_mutexes.count(m) || !m->owner) return FALSE;
    m->owner = false;
    ::close(m->fd);
    m->fd = -1;
    stopListener();
    return TRUE;
}
