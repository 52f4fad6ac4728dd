#pragma once
// The one way template texts reach the key store: from the serial executor's thread while
// the program runs (SaveKeyTask), and from the UI thread at start-up and at exit. It counts
// the writes handed to the executor and not finished yet, so that the exit can wait for them
// before it writes what is still pending and the key store makes its final commit.
//
// Threading: write() from any thread (the key store serialises its work under its own lock);
// begin() on the UI thread before a job is handed over, finished by the job's write on the
// worker; waitIdle() on the UI thread.

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace Velmor {
namespace DB {
class AppKeyStore;
}

namespace Chart {

class TemplateWriter {
public:
    explicit TemplateWriter(DB::AppKeyStore& store) : store_(store) {}

    // Writes the row now, waiting up to waitMs for another program's lock; false when the
    // key store did not keep it (it keeps what the file held before). A refusal is said on
    // stderr the first time for a key, not again until the key was written.
    bool write(const std::string& key, const std::string& value, int waitMs);
    // Whether the latest refusal met another program's lock (else the file refused otherwise).
    bool lastRefusalLocked();
    // Whether the latest write of the key was refused (the file holds an older text, or none).
    bool refused(const std::string& key);

    // One more write on its way to a worker; the worker's writeHandedOver ends it. Such a
    // write does not wait for a lock: the template store tries it again on the loop's clock.
    void begin();
    bool writeHandedOver(const std::string& key, const std::string& value);
    // Waits until no handed-over write is left, at most timeoutMs; true when none is left.
    bool waitIdle(int timeoutMs);
    int inFlight();

    DB::AppKeyStore& store() { return store_; }
    // The thread of the newest write (tests check that saves leave the UI thread).
    std::thread::id lastWriter();

private:
    DB::AppKeyStore& store_;
    std::mutex lock_;
    std::condition_variable idle_;
    int inFlight_ = 0;
    std::thread::id lastWriter_;
    // Keys whose latest write was refused.
    std::set<std::string> refused_;
    bool lastRefusalLocked_ = false;
};

}  // namespace Chart
}  // namespace Velmor
