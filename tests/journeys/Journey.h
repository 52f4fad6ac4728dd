#pragma once
// One trader journey: a short table of steps, each an action and what must then be seen on
// the screen (or at the exchange), waited for with a bound and never for a fixed time. Every
// step leaves a screenshot "NN-<step>.png" in the journey's folder, pass or fail, so that a
// reader can check that the picture shows what the step names.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "Screen.h"

namespace Velmor {
namespace Journeys {

class Journey;

// A step answers "" when what it names was seen, else what was missing.
struct Step {
    std::string name;
    std::function<std::string(Journey&)> run;
};

class Journey {
public:
    Journey(std::string name, std::string program, std::string outRoot);
    ~Journey();

    // Runs the steps in order until one fails, then quits the program; the exit code of the
    // journey's process (0 when every step passed).
    int run(const std::vector<Step>& steps);

    ProgramRun& program() { return *program_; }
    Screen& screen() { return *screen_; }
    Testing::ExchangeSim& exchange() { return program_->exchange(); }

    // Polls until seen() holds or ms pass; true when it held.
    bool waitFor(const std::function<bool()>& seen, int ms);
    // Polls until a window of this title shows at least `colours` colours (drawn, not just
    // mapped) or ms pass; the window, or one with xid 0 when none was drawn in time.
    TopWindow waitForDrawnWindow(const std::string& title, int colours, int ms);
    // A figure the runner prints (and keeps in figures.txt).
    void figure(const std::string& line);
    // An extra picture of the current step (NN-<step>-<what>.png).
    void screenshot(const std::string& what);

    static double msSince(std::chrono::steady_clock::time_point t);

private:
    // The program's viewable windows, and the pure black pixels in them.
    std::vector<ScreenRect> programWindows();
    int blackPixels();
    // Whether a solid black square stands in them (and where).
    bool blackBox(ScreenRect* where);

    std::string name_, out_;
    std::unique_ptr<ProgramRun> program_;
    std::unique_ptr<Screen> screen_;
    int stepNumber_ = 0;
    std::string stepName_;
};

}  // namespace Journeys
}  // namespace Velmor
