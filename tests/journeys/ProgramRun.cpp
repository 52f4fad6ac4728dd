#include "ProgramRun.h"

#include "tests/support/ChildExit.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace Velmor {
namespace Journeys {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A hard link where the file system allows it (the sanitizer build is large), else a copy.
// The program finds its skin and certificates beside its own resolved path, so a symbolic
// link would not do.
void placeFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::remove(to, ec);
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

ProgramRun::ProgramRun(std::string program, std::string out) : program_(std::move(program)), out_(std::move(out)) {
    fs::remove_all(out_);
    fs::create_directories(out_);
    home_ = out_ + "/home";
    bin_ = out_ + "/bin";
    fs::create_directories(home_ + "/Velmor");
    fs::create_directories(bin_);

    Testing::ExchangeSim::Options options;
    // The heartbeat of a real server: a dropped link is noticed by the client's own timing.
    options.pingIntervalMs = 5000;
    options.pingTimeoutMs = 5000;
    sim_ = std::make_unique<Testing::ExchangeSim>(options);
    sim_->start();
    // The exchange offers no activity banner: a topmost window that comes and goes on its own
    // time would cover what the journeys click.
    sim_->control("rest/script",
                  R"({"path":"api/getAdvertisementList.do","json":{"result":true,"advertisementList":[]},"times":1000})");

    const fs::path built = fs::path(program_).parent_path();
    placeFile(program_, bin_ + "/velmor");
    for (const char* extra : {"skin.zip", "1.wav", "velmor-weblogin"})
        if (fs::exists(built / extra)) placeFile((built / extra).string(), bin_ + "/" + extra);
    fs::copy_file(sim_->caFile(), bin_ + "/root.pem", fs::copy_options::overwrite_existing);
    const std::string port = std::to_string(sim_->port());
    writeFile(bin_ + "/sites.conf", "cn localhost:" + port + " localhost:" + port + "\ncom 127.0.0.1:" + port +
                                        " 127.0.0.1:" + port + "\n");
    // The alert sound goes to a file: ALSA's default device, for this home only, is a file
    // plugin in front of the null device. The null device takes samples as fast as they come
    // and the alert sound loops, so the file keeps the first 64 kB and the rest is read and
    // dropped (the pipe stays open: a closed one would end the program with SIGPIPE).
    writeFile(home_ + "/.asoundrc", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"|head -c 65536 > '" +
                                        soundFile() + "'; exec cat > /dev/null\"\n  format \"raw\"\n}\n");
}

ProgramRun::~ProgramRun() {
    kill();
    if (sim_) {
        // What the exchange said and what it was asked, for a look after a failure.
        try {
            writeFile(out_ + "/exchange.log", sim_->output());
            writeFile(out_ + "/exchange-requests.json", sim_->control("rest/requests"));
        } catch (...) {
        }
        sim_->stop();
    }
    // The program folder is a copy; the application folder stays for a look after a failure.
    std::error_code ec;
    fs::remove_all(bin_, ec);
}

void ProgramRun::start() {
    if (running()) throw std::runtime_error("the program is already running");
    ++runs_;
    const std::string suffix = runs_ == 1 ? "" : "-" + std::to_string(runs_);
    const std::string stdoutFile = out_ + "/velmor" + suffix + ".stdout";
    const std::string stderrFile = out_ + "/velmor" + suffix + ".stderr";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("VELMOR_HOME=", 0) == 0 || kv.rfind("HOME=", 0) == 0 || kv.rfind("VELMOR_SITES_FILE=", 0) == 0 ||
            kv.rfind("XDG_DATA_HOME=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    env.push_back("VELMOR_HOME=" + home_ + "/Velmor");
    env.push_back("HOME=" + home_);
    // Leaks at exit are the sanitizer suites' business; a journey looks at what a user sees.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    std::string path = bin_ + "/velmor";
    char* argv[] = {&path[0], nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, as a program started from a terminal: Ctrl+C is sent to it alone.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    startedAt_ = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid_, path.c_str(), &fa, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start velmor: ") + strerror(rc));
    }
}

bool ProgramRun::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ProgramRun::interrupt() {
    if (pid_ > 0) ::kill(pid_, SIGINT);
}

bool ProgramRun::waitExit(int ms, int* status) {
    if (pid_ <= 0) return true;
    int st = 0;
    if (!Testing::waitChildExit(pid_, ms, &st)) return false;
    pid_ = -1;
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
}

void ProgramRun::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitExit(5000);
}

long ProgramRun::residentKb() const {
    if (pid_ <= 0) return 0;
    std::istringstream in(readFile("/proc/" + std::to_string(pid_) + "/status"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double ProgramRun::cpuSeconds() const {
    if (pid_ <= 0) return -1;
    const std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
    // The command's name (in parentheses) may hold spaces: the fields count from after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream in(stat.substr(close + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) in >> field;
    if (!(in >> user >> system)) return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

std::string ProgramRun::output() const {
    return readFile(out_ + "/velmor" + (runs_ <= 1 ? "" : "-" + std::to_string(runs_)) + ".stdout");
}

std::string ProgramRun::errors() const {
    return readFile(out_ + "/velmor" + (runs_ <= 1 ? "" : "-" + std::to_string(runs_)) + ".stderr");
}

}  // namespace Journeys
}  // namespace Velmor
