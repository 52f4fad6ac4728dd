/*
 * Runs a Node.js server script as a child process and talks to it over HTTPS. The constructor
 * makes the certificates; spawn() launches node with them, reads the port from its stdout and
 * stores pid_ and port_, which signals and URLs then rely on. control() posts JSON to that port,
 * and the heartbeat and market methods are thin wrappers around it, so the server must be running
 * first. The child's stderr goes to a log in the temporary folder, which output() reads back for
 * error messages.
 */
#include "tests/support/ExchangeSim.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

extern char** environ;

#ifndef VELMOR_SOURCE_DIR_DEFAULT
#define VELMOR_SOURCE_DIR_DEFAULT ""
#endif

namespace Velmor {
namespace Testing {

namespace {

constexpr int kStartTimeoutMs = 30000;

// A steady clock, so that setting the system time cannot stretch or cut a deadline.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Waits for the child to end, up to ms; true when it was reaped. The process's pidfd becomes
// readable when it ends, so the wait needs no polling loop.
bool reap(pid_t pid, int ms) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int r;
        do {
            r = poll(&p, 1, ms);
        } while (r < 0 && errno == EINTR);
        close(pidfd);
        if (r == 0) return false;
    }
    int status = 0;
    // Once poll has seen the end, waitpid returns at once. Without a pidfd, WNOHANG takes a single
    // look instead of blocking, and ms plays no part.
    const pid_t r = waitpid(pid, &status, pidfd >= 0 ? 0 : WNOHANG);
    // ECHILD counts as reaped: there is no such child left to wait for.
    return r == pid || (r < 0 && errno == ECHILD);
}

size_t appendBody(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    // curl treats a count other than the one it handed over as a write error and aborts the
    // transfer.
    return size * n;
}

void curlGlobalInit() {
    // control() may run on several threads, and the first calls must not each start curl's global
    // set-up.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

}  // namespace

ExchangeSim::ExchangeSim() : ExchangeSim(Options()) {}

ExchangeSim::ExchangeSim(Options options) : options_(std::move(options)), dir_(new TempDir()) {
    // Made once per object rather than per spawn, so a client that trusts caFile() still accepts
    // the server after a restart.
    ca_ = TestCertificates::makeCa(dir_->path(), "root", "Loopback Exchange Test CA");
    server_ = TestCertificates::makeServer(dir_->path(), "server", ca_, options_.certificateNames);
}

// Stopping comes before the members go, so the temporary folder outlives the process that uses it.
ExchangeSim::~ExchangeSim() { stop(); }

std::string ExchangeSim::simFolder() {
    const char* env = getenv("VELMOR_SOURCE_DIR");
    // A variable that is set but empty counts as unset.
    std::string root = env && *env ? env : VELMOR_SOURCE_DIR_DEFAULT;
    return root + "/tools/exchange-sim";
}

void ExchangeSim::start() {
    if (running()) return;
    // Port 0 leaves the choice to the system; spawn() learns the result from the PORT line.
    spawn(0);
}

void ExchangeSim::restart() {
    const int port = port_;
    stop();
    // The old process held the port until it ended; the new one binds it with SO_REUSEADDR,
    // and a few tries cover a port briefly taken by someone else's ephemeral connection.
    std::string lastError;
    // A spawn that throws has left no process running and port_ unchanged, so each try asks for
    // the same port again.
    for (int i = 0; i < 5; ++i) {
        try {
            spawn(port);
            return;
        } catch (const std::runtime_error& e) {
            lastError = e.what();
        }
    }
    throw std::runtime_error("exchange-sim did not restart on port " + std::to_string(port) + ": " + lastError);
}

void ExchangeSim::spawn(int port) {
    const std::string folder = simFolder();
    if (!exists(folder + "/server.js"))
        throw std::runtime_error("no exchange-sim at " + folder + " (set VELMOR_SOURCE_DIR)");
    if (!exists(folder + "/node_modules/socket.io"))
        throw std::runtime_error(folder + "/node_modules is missing: run scripts/install-deps");

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    const std::string script = folder + "/server.js";
    const std::string portText = std::to_string(port);
    std::vector<std::string> argv{"node", script, "--cert", server_.cert, "--key", server_.key, "--port", portText};
    // With an interval of 0 neither flag is passed, so pingTimeoutMs has no effect on its own.
    if (options_.pingIntervalMs > 0) {
        argv.insert(argv.end(), {"--ping-interval", std::to_string(options_.pingIntervalMs), "--ping-timeout",
                                 std::to_string(options_.pingTimeoutMs)});
    }
    // 0 is a real setting and is passed on; only a negative value omits the flag.
    if (options_.lendAfterMs >= 0) {
        argv.push_back("--lend-after-ms");
        argv.push_back(std::to_string(options_.lendAfterMs));
    }
    std::vector<char*> args;
    // These pointers reach into argv's strings, so argv must not change until the spawn is done.
    for (std::string& a : argv) args.push_back(&a[0]);
    args.push_back(nullptr);

    const std::string log = dir_->file("exchange-sim.log");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the order they are added: the pipe must become stdout before closefrom
    // shuts its original descriptor.
    posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
    // O_APPEND keeps the text of earlier runs, so after a restart output() returns both.
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Nothing of the test process (its sockets above all) may stay open in the server.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "node", &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While our copy of the write end stayed open, the read below would never see end of file if
    // node died early.
    close(pipeFds[1]);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start node: ") + strerror(rc));
    }
    // Stored before the port is known, so that stop() can end the process if the start fails
    // below.
    pid_ = pid;

    std::string line;
    // One deadline covers the whole line, however many pieces it comes in: if the first arrives
    // after 12 s, the next poll waits at most 18 s.
    const int64_t deadline = nowMs() + kStartTimeoutMs;
    bool ended = false;
    while (line.find('\n') == std::string::npos && !ended) {
        const int64_t left = deadline - nowMs();
        if (left <= 0) break;
        pollfd p{pipeFds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[256];
        const ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) ended = true;
        else line.append(buf, static_cast<size_t>(n));
    }
    // The sim writes nothing more to stdout; closing our end is safe.
    close(pipeFds[0]);

    int parsed = 0;
    // "PORT 40123\n" gives 40123, as atoi stops at the newline. Other text, or no text, leaves 0
    // and counts as a failed start.
    if (line.compare(0, 5, "PORT ") == 0) parsed = atoi(line.c_str() + 5);
    if (parsed <= 0) {
        // Ending the process first lets the message include what it wrote up to its end.
        stop();
        throw std::runtime_error("exchange-sim did not start: " + output());
    }
    port_ = parsed;
}

void ExchangeSim::stop() {
    // Makes a repeated stop harmless, such as the destructor's after an explicit one.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A suspended server does not act on SIGTERM while it is stopped, but SIGKILL ends it even
    // then.
    if (!reap(pid_, 3000)) {
        kill(pid_, SIGKILL);
        reap(pid_, 3000);
    }
    // Only the pid is cleared; port_ stays for restart().
    pid_ = -1;
}

void ExchangeSim::suspend() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void ExchangeSim::resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

std::string ExchangeSim::url(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_);
}

std::string ExchangeSim::control(const std::string& route, const std::string& jsonBody) const {
    curlGlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("curl_easy_init failed");
    std::string body;
    const std::string address = url() + "/__sim/" + route;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_.cert.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 also checks the host name, so certificateNames has to cover "localhost", the default host
    // of url().
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps only the pointer, so jsonBody has to live until the transfer is over.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, jsonBody.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(jsonBody.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        throw std::runtime_error("control " + route + ": " + curl_easy_strerror(rc));
    // curl reports an HTTP error status as a successful transfer, so it needs its own check.
    if (status < 200 || status >= 300)
        throw std::runtime_error("control " + route + ": HTTP " + std::to_string(status) + " " + body);
    return body;
}

void ExchangeSim::setHeartbeat(int pingIntervalMs, int pingTimeoutMs) const {
    control("push/heartbeat", "{\"pingInterval\":" + std::to_string(pingIntervalMs) +
                                  ",\"pingTimeout\":" + std::to_string(pingTimeoutMs) + "}");
}

void ExchangeSim::holdMarket() const { holdMarketAt(1797300000000); }

void ExchangeSim::holdMarketAt(int64_t msSinceEpoch) const {
    control("market/clock", "{\"now\":" + std::to_string(msSinceEpoch) + "}");
}

void ExchangeSim::releaseMarket() const { control("market/clock", R"({"now":null})"); }

std::string ExchangeSim::output() const {
    // Before the first spawn there is no log, and the result is an empty string.
    std::ifstream in(dir_->file("exchange-sim.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace Testing
}  // namespace Velmor
