/*
 * Writes template texts to the key store and keeps, under one mutex, the refused keys and the
 * number of handed-over writes. begin raises that number, writeHandedOver lowers it after its
 * write, and waitIdle sleeps until it reaches zero. The mutex is not held during the store call,
 * so queries need not wait for a slow write.
 */
#include "chart/TemplateWriter.h"

#include <chrono>

#include "store/AppKeyStore.h"
#include "store/SaveRetry.h"

namespace Velmor {
namespace Chart {

bool TemplateWriter::write(const std::string& key, const std::string& value, int waitMs) {
    bool refusedBefore;
    {
        std::lock_guard<std::mutex> guard(lock_);
        lastWriter_ = std::this_thread::get_id();
        // Read before the write, because the store call takes its negation as last argument: true
        // until the key is refused, false on repeats.
        refusedBefore = refused_.count(key) > 0;
    }
    // The chart templates live under an empty sub-key.
    const bool written = store_.setValue(key, std::string(), value, waitMs, !refusedBefore);
    const bool locked = !written && DB::SaveRetry::isLockCode(store_.lastError());
    std::lock_guard<std::mutex> guard(lock_);
    if (written) {
        refused_.erase(key);
    } else {
        refused_.insert(key);
        lastRefusalLocked_ = locked;
    }
    return written;
}

bool TemplateWriter::lastRefusalLocked() {
    std::lock_guard<std::mutex> guard(lock_);
    return lastRefusalLocked_;
}

bool TemplateWriter::refused(const std::string& key) {
    std::lock_guard<std::mutex> guard(lock_);
    return refused_.count(key) > 0;
}

std::thread::id TemplateWriter::lastWriter() {
    std::lock_guard<std::mutex> guard(lock_);
    return lastWriter_;
}

void TemplateWriter::begin() {
    std::lock_guard<std::mutex> guard(lock_);
    ++inFlight_;
}

bool TemplateWriter::writeHandedOver(const std::string& key, const std::string& value) {
    const bool ok = write(key, value, 0);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A refused write counts as finished too; otherwise waitIdle would run into its timeout.
        if (inFlight_ > 0) --inFlight_;
    }
    idle_.notify_all();
    return ok;
}

bool TemplateWriter::waitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    return idle_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return inFlight_ == 0; });
}

int TemplateWriter::inFlight() {
    std::lock_guard<std::mutex> guard(lock_);
    return inFlight_;
}

}  // namespace Chart
}  // namespace Velmor
