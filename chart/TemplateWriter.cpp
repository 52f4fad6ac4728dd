#include "chart/TemplateWriter.h"

#include <chrono>

#include "store/AppKeyStore.h"

namespace Velmor {
namespace Chart {

bool TemplateWriter::write(const std::string& key, const std::string& value) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        lastWriter_ = std::this_thread::get_id();
    }
    // The chart templates live under an empty sub-key.
    return store_.setValue(key, std::string(), value);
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
    const bool ok = write(key, value);
    {
        std::lock_guard<std::mutex> guard(lock_);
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
