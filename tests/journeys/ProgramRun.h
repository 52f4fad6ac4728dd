#pragma once
// The real program as a trader runs it: the loopback exchange, a program folder with the
// executable, its skin, sound, CA bundle and a sites.conf naming the exchange, an application
// folder that starts empty, and the process itself with its standard output and error kept
// in files beside the journey's screenshots.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/support/ExchangeSim.h"

namespace Velmor {
namespace Journeys {

class ProgramRun {
public:
    // program: the built executable (its skin.zip and 1.wav lie beside it); out: the
    // journey's folder, made empty.
    ProgramRun(std::string program, std::string out);
    ~ProgramRun();

    Testing::ExchangeSim& exchange() { return *sim_; }
    const std::string& out() const { return out_; }
    const std::string& home() const { return home_; }
    // Where the alert sound is written (raw PCM) instead of played.
    std::string soundFile() const { return out_ + "/alert-sound.raw"; }

    // Starts the program (again, with the same application folder after a stop).
    void start();
    pid_t pid() const { return pid_; }
    bool running();
    std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }
    // Ctrl+C on its terminal.
    void interrupt();
    // Waits up to ms for the process to end; true (and *status its exit code, or 128 +
    // signal) when it did.
    bool waitExit(int ms, int* status = nullptr);
    // Ends it for good (SIGKILL) when it is still there.
    void kill();
    // Resident memory now, in kB (0 when unknown).
    long residentKb() const;
    // CPU time the process has used so far (user and system), in seconds; -1 when unknown.
    double cpuSeconds() const;
    // What the program wrote so far.
    std::string output() const;
    std::string errors() const;

private:
    std::string program_, out_, home_, bin_;
    std::unique_ptr<Testing::ExchangeSim> sim_;
    pid_t pid_ = -1;
    int runs_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
};

}  // namespace Journeys
}  // namespace Velmor
