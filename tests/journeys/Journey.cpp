#include "Journey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Velmor {
namespace Journeys {

namespace {

// How often a wait looks at the screen again: often enough to time the push-to-pixels path,
// rarely enough to leave the processors to the program.
constexpr auto kLookEvery = std::chrono::milliseconds(10);
// The skin draws nothing pure black; more than this many black pixels in the program's
// windows is a window unpainted, and a solid black square of this side is a window on the
// screen without a picture (a black box), whatever the step looked at.
constexpr int kMostBlackPixels = 2000;
constexpr int kBlackBoxSide = 48;

std::string fileName(const std::string& step) {
    std::string s;
    for (char c : step) s += (std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-');
    return s;
}

// One line per request the exchange got, newest last: "POST api/userLogin.do on 11". What
// CI prints of a failure is its output alone, and a request that never reached the exchange
// (or went on a connection it had closed) shows here.
std::string requestLines(const std::string& json, size_t last) {
    std::vector<std::string> lines;
    auto field = [&json](size_t from, const char* key, size_t end) -> std::string {
        const std::string k = std::string("\"") + key + "\":";
        size_t at = json.find(k, from);
        if (at == std::string::npos || at > end) return "?";
        at += k.size();
        if (json[at] == '"') ++at;
        size_t stop = at;
        while (stop < json.size() && json[stop] != '"' && json[stop] != ',' && json[stop] != '}') ++stop;
        return json.substr(at, stop - at);
    };
    for (size_t at = json.find("{\"method\""); at != std::string::npos; at = json.find("{\"method\"", at + 1)) {
        const size_t end = json.find('}', at);
        lines.push_back(field(at, "method", end) + " " + field(at, "path", end) + " on " + field(at, "connection", end));
    }
    std::string out;
    for (size_t i = lines.size() > last ? lines.size() - last : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
}

}  // namespace

Journey::Journey(std::string name, std::string program, std::string outRoot)
    : name_(std::move(name)), out_(outRoot + "/" + name_) {
    program_ = std::make_unique<ProgramRun>(std::move(program), out_);
    screen_ = std::make_unique<Screen>();
}

Journey::~Journey() = default;

double Journey::msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::vector<ScreenRect> Journey::programWindows() {
    std::vector<ScreenRect> out;
    for (const TopWindow& w : screen_->windows())
        if (w.viewable && w.pid == program_->pid()) out.push_back(w.rect);
    return out;
}

int Journey::blackPixels() {
    int n = 0;
    for (const ScreenRect& r : programWindows()) n += screen_->countColour(r, 0x000000, 0);
    return n;
}

bool Journey::blackBox(ScreenRect* where) {
    const int w = screen_->width(), h = screen_->height();
    const std::vector<uint32_t> px = screen_->pixels(ScreenRect{0, 0, w, h});
    if (px.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
    std::vector<uint8_t> inside(px.size(), 0);
    for (const ScreenRect& r : programWindows())
        for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) inside[static_cast<size_t>(y) * w + x] = 1;
    // Black pixels of the program's windows summed over the rectangle above and left of each
    // point: a square is solid black when its sum is its area.
    std::vector<int> sum(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1), 0);
    auto at = [&](int x, int y) -> int& { return sum[static_cast<size_t>(y) * (w + 1) + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            at(x + 1, y + 1) = (inside[i] && px[i] == 0) + at(x, y + 1) + at(x + 1, y) - at(x, y);
        }
    const int s = kBlackBoxSide;
    for (int y = 0; y + s <= h; ++y)
        for (int x = 0; x + s <= w; ++x)
            if (at(x + s, y + s) - at(x, y + s) - at(x + s, y) + at(x, y) == s * s) {
                *where = ScreenRect{x, y, s, s};
                return true;
            }
    return false;
}

bool Journey::waitFor(const std::function<bool()>& seen, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (seen()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kLookEvery);
    }
}

TopWindow Journey::waitForDrawnWindow(const std::string& title, int colours, int ms) {
    TopWindow w;
    if (waitFor(
            [&] {
                w = screen().findWindow(title);
                return w.xid != 0 && screen().distinctColours(w.rect) >= colours;
            },
            ms))
        return w;
    return TopWindow{};
}

void Journey::figure(const std::string& line) {
    std::printf("journey %s: %s\n", name_.c_str(), line.c_str());
    std::fflush(stdout);
    std::ofstream(out_ + "/figures.txt", std::ios::app) << line << "\n";
}

void Journey::screenshot(const std::string& what) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", stepNumber_);
    screen_->savePng(out_ + "/" + prefix + fileName(stepName_) + (what.empty() ? "" : "-" + fileName(what)) + ".png");
}

int Journey::run(const std::vector<Step>& steps) {
    int failed = 0;
    for (const Step& step : steps) {
        ++stepNumber_;
        stepName_ = step.name;
        const auto t0 = std::chrono::steady_clock::now();
        std::string missing;
        try {
            missing = step.run(*this);
        } catch (const std::exception& e) {
            missing = std::string("error: ") + e.what();
        }
        // A window is put on the screen with its picture: a black area in the program's
        // windows is one being repainted (the picture waits a little for it, so that it shows
        // what the step saw), and a solid black box that stays is a fault.
        if (program_->running() && !programWindows().empty())
            waitFor([&] { return blackPixels() < kMostBlackPixels; }, 3000);
        screenshot("");
        ScreenRect box;
        if (missing.empty() && program_->running() && blackPixels() >= kBlackBoxSide * kBlackBoxSide && blackBox(&box))
            missing = "a black box stands in the program's windows at " + std::to_string(box.x) + "," +
                      std::to_string(box.y) + " (a window on the screen without its picture)";
        std::printf("journey %s: step %d %s: %s (%.0f ms)\n", name_.c_str(), stepNumber_, step.name.c_str(),
                    missing.empty() ? "seen" : ("NOT SEEN: " + missing).c_str(), msSince(t0));
        std::fflush(stdout);
        if (!missing.empty()) {
            failed = 1;
            break;
        }
    }
    if (program_->running()) {
        program_->interrupt();
        int status = -1;
        if (!program_->waitExit(10000, &status)) {
            std::printf("journey %s: the program did not end on Ctrl+C\n", name_.c_str());
            failed = 1;
        } else if (status != 0) {
            // A sanitizer's report, a crash or a failed quit: see the program's stderr.
            std::printf("journey %s: the program ended with status %d\n", name_.c_str(), status);
            failed = 1;
        }
    }
    if (failed) {
        std::printf("journey %s: FAILED; screenshots, the program's output and the exchange's log are in %s\n",
                    name_.c_str(), out_.c_str());
        const std::string err = program_->errors();
        std::printf("--- the program's stderr (last 4000 bytes):\n%s\n",
                    err.substr(err.size() > 4000 ? err.size() - 4000 : 0).c_str());
        try {
            std::printf("--- the exchange's last requests:\n%s", requestLines(exchange().control("rest/requests"), 16).c_str());
        } catch (const std::exception& e) {
            std::printf("--- the exchange's requests could not be read: %s\n", e.what());
        }
    } else {
        std::printf("journey %s: passed (screenshots in %s)\n", name_.c_str(), out_.c_str());
    }
    return failed;
}

}  // namespace Journeys
}  // namespace Velmor
