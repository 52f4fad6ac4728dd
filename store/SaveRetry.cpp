#include "store/SaveRetry.h"

#include <sqlite3.h>

#include "platform/win32/ThreadCheck.h"
#include "store/PendingSaves.h"

namespace Velmor {
namespace DB {

SaveRetry::SaveRetry(std::string file, std::function<void()> tryAgain)
    : file_(std::move(file)), tryAgain_(std::move(tryAgain)) {}

SaveRetry::~SaveRetry() { PendingSaves::instance().set(this, file_, 0, false); }

bool SaveRetry::isLockCode(int sqliteCode) {
    const int primary = sqliteCode & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void SaveRetry::setPending(int count, bool locked) {
    VELMOR_DCHECK_UI_THREAD();
    pending_ = count < 0 ? 0 : count;
    locked_ = pending_ > 0 && locked;
    PendingSaves::instance().set(this, file_, pending_, locked_);
    if (pending_ == 0) {
        handler_.removeCallbacks();
        scheduled_ = false;
        return;
    }
    if (scheduled_) return;
    scheduled_ = true;
    handler_.postDelayed([this] { tryNow(); }, kRetryMs);
}

void SaveRetry::tryNow() {
    scheduled_ = false;
    if (pending_ == 0) return;
    tryAgain_();
    // An owner that found nothing to write and said nothing: try again all the same rather
    // than stop with saves still counted.
    if (pending_ > 0 && !scheduled_) {
        scheduled_ = true;
        handler_.postDelayed([this] { tryNow(); }, kRetryMs);
    }
}

}  // namespace DB
}  // namespace Velmor
