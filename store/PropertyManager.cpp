/*
 * Serves the program's settings from typed caches under cacheLock_ and carries changes to the
 * property table. Getters answer from the caches and create a few defaults on first use; setDouble
 * and setInt64 change the cache first and then post a save for the settings they know. A posted
 * save() runs write(), which updates or inserts the row and keeps a refused text in unsaved_, from
 * where tryAgain() and flushPending() write it later. Notifications and posts are made after
 * cacheLock_ is let go, because the methods they may lead to take it again.
 */
#include "store/PropertyManager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/NumberText.h"
#include "core/StringUtil.h"
#include "store/CppSQLite3DB.h"
#include "platform/win32/ThreadCheck.h"
#include "store/RawPropertyList.h"

namespace Velmor {
namespace NData {

namespace {
const char kUsdCnyRate[] = "usdCnyRate";
const char kShowCurrencyType[] = "showCurrencyType";
const char kShowContractType[] = "showContractType";
const char kAppId[] = "appid";
const char kActivityImage[] = "activity_image";

std::string sixDecimals(double value) { return Util::doubleToString(value, -1, false); }

// A stored rate the program can use: the whole text (blanks aside) a finite number above
// zero. Read without the C locale, as the rate was written.
bool parseRate(const std::string& text, double& rate) {
    std::string_view trimmed(text);
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.remove_suffix(1);
    double value = 0;
    if (!Util::wholeDouble(trimmed, value)) return false;
    // rate is assigned only on success, so a caller's value survives a bad text.
    if (!std::isfinite(value) || value <= 0) return false;
    rate = value;
    return true;
}
}  // namespace

bool PropertyManager::loadProperties(const std::shared_ptr<Rows>& rows) {
    VELMOR_DCHECK_UI_THREAD();
    // A table that could not be read does not count as loaded: inserting rows the file
    // may already hold would leave it with two rows of a name.
    if (!rows) return false;
    RawPropertyList* list = RawPropertyList::getInstance();
    // write() inserts rows for new names only once this is set.
    list->loaded = true;
    for (int i = 0; i < rows->size(); ++i) {
        const std::shared_ptr<RawProperty> row = rows->get(i);
        // A repeated name ends the load, and so does loading the same rows a second time, because
        // the list still holds them.
        if (!row || list->contains(row->name)) {
            list->clear();
            return false;
        }
        list->add(row);
        {
            std::lock_guard<std::mutex> g(cacheLock_);
            texts_.put(row->name, row->value);
        }
        if (row->name == kActivityImage) notify(kActivityImageSet);
    }
    std::string rate, currency, contract;
    bool hasRate, hasCurrency, hasContract;
    {
        // The texts are copied out first: setDouble and setInt64 below lock cacheLock_ themselves,
        // and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> g(cacheLock_);
        if ((hasRate = texts_.containsKey(kUsdCnyRate))) rate = texts_.get(kUsdCnyRate);
        if ((hasCurrency = texts_.containsKey(kShowCurrencyType))) currency = texts_.get(kShowCurrencyType);
        if ((hasContract = texts_.containsKey(kShowContractType))) contract = texts_.get(kShowContractType);
    }
    if (hasRate) {
        double value = 0;
        if (parseRate(rate, value)) {
            // Goes through the setter so that listeners hear of a rate that differs from the one
            // in use. With an empty cache the old value counts as 1.0, so a stored 1.0 neither
            // notifies nor saves.
            setDouble(kUsdCnyRate, value);
        } else {
            // As if no rate were stored: the rate in use (the default when there is none
            // yet) takes the bad text's place in the file.
            double current;
            {
                std::lock_guard<std::mutex> g(cacheLock_);
                if (!doubles_.containsKey(kUsdCnyRate)) doubles_.put(kUsdCnyRate, 1.0);
                current = doubles_.get(kUsdCnyRate);
            }
            DB::CppSQLite3DB::report(RawProperty::fileName(),
                                     "the stored usdCnyRate is not a positive number; " +
                                         sixDecimals(current) + " is used instead");
            postSave(kUsdCnyRate, sixDecimals(current));
        }
    }
    // A stored 0 equals the value assumed for an empty cache, so it causes no save and no
    // notification.
    if (hasCurrency) setInt64(kShowCurrencyType, Util::leadingInt32Or0(currency));
    if (hasContract) setInt64(kShowContractType, Util::leadingInt32Or0(contract));
    return true;
}

double PropertyManager::getDouble(const std::string& name) {
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        if (doubles_.containsKey(name)) return doubles_.get(name);
        if (name != kUsdCnyRate) return 0.0;
        // Cached before the lock is dropped, so a second reader finds the default and only one
        // save of it is posted. Other names return 0.0 without being cached.
        doubles_.put(name, 1.0);
    }
    // save() must run on the UI thread, which this getter does not demand of its caller, so the
    // write is posted.
    postSave(name, sixDecimals(1.0));
    return 1.0;
}

int64_t PropertyManager::getInt64(const std::string& name) {
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        if (integers_.containsKey(name)) return integers_.get(name);
        if (name != kShowCurrencyType && name != kShowContractType) return 0;
        integers_.put(name, 0);
    }
    postSave(name, "0");
    return 0;
}

std::string PropertyManager::getString(const std::string& name) {
    std::string id;
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        if (texts_.containsKey(name)) return texts_.get(name);
        if (name != kAppId) return std::string();
        // Created and stored under one lock, so two threads asking at the same time get the same
        // id.
        id = createClientId();
        texts_.put(name, id);
    }
    postSave(name, id);
    return id;
}

bool PropertyManager::hasString(const std::string& name) {
    std::lock_guard<std::mutex> g(cacheLock_);
    return texts_.containsKey(name);
}

void PropertyManager::setDouble(const std::string& name, double value) {
    VELMOR_DCHECK_UI_THREAD();
    double old;
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        old = doubles_.containsKey(name) ? doubles_.get(name) : 1.0;
        doubles_.put(name, value);
    }
    // The cache takes every value, but only a change of the rate by more than 1e-7 is saved and
    // announced: 7.1 to 7.10000001 differs by about 1e-8 and stays in memory.
    if (std::fabs(old - value) > 1e-7 && name == kUsdCnyRate) {
        postSave(name, sixDecimals(value));
        notify(kUsdCnyRateChanged);
    }
}

void PropertyManager::setInt64(const std::string& name, int64_t value) {
    VELMOR_DCHECK_UI_THREAD();
    int64_t old;
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        old = integers_.containsKey(name) ? integers_.get(name) : 0;
        integers_.put(name, value);
    }
    // Here the cache already has the value, so an unchanged setting skips only the save and the
    // notification.
    if (value == old) return;
    // The file gets the low 32 bits as a signed number while the cache keeps all 64: 4294967295 is
    // written as -1.
    const std::string text = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
    if (name == kShowCurrencyType) {
        postSave(name, text);
        notify(kShowCurrencyTypeChanged);
    } else if (name == kShowContractType) {
        postSave(name, text);
        notify(kShowContractTypeChanged);
    }
}

// Changes the cache alone; unlike the two setters above, it posts no save.
void PropertyManager::setString(const std::string& name, const std::string& value) {
    VELMOR_DCHECK_UI_THREAD();
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        texts_.put(name, value);
    }
    if (name == kActivityImage) notify(kActivityImageSet);
}

void PropertyManager::postSave(const std::string& name, const std::string& text) {
    // name and text are captured by value because the caller's strings may be gone when the
    // handler runs this. The manager itself is captured as a pointer and has to be alive by then.
    handler_.post([this, name, text] { save(name, text); });
}

bool PropertyManager::save(const std::string& name, const std::string& text) {
    VELMOR_DCHECK_UI_THREAD();
    // A setting that waits already is not reported again.
    const bool wasSaved = isSaved(name);
    // Wait time 0, so a held file does not block the UI thread. wasSaved doubles as the report
    // flag, which keeps repeated failures of a waiting setting quiet; it has to be read before
    // this call, since write() changes unsaved_.
    const bool saved = write(name, text, 0, wasSaved);
    if (!saved && wasSaved)
        DB::CppSQLite3DB::report(RawProperty::fileName(), "the setting " + name +
                                                              " was not saved; it is kept and tried again until "
                                                              "the file takes it");
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
    {
        std::lock_guard<std::mutex> g(cacheLock_);
        // Stored even after a refusal, so getString() gives the value in use rather than the older
        // one in the file.
        texts_.put(name, text);
    }
    if (name == kActivityImage) notify(kActivityImageSet);
    return saved;
}

// Brings one row to the given text and returns false only when the file refused it. A row that
// already has the text needs no write and counts as saved. When the name has no row and the table
// was not loaded, nothing is written and the result is also true.
bool PropertyManager::write(const std::string& name, const std::string& text, int waitMs, bool report) {
    RawPropertyList* list = RawPropertyList::getInstance();
    bool saved = true;
    int refusal = 0;
    if (list->contains(name)) {
        const std::shared_ptr<RawProperty> row = list->get(name);
        // The row mirrors the file: it takes the text only once the file has it, so a
        // refused update is tried again.
        if (row->value != text) {
            RawProperty::Update writer;
            writer.setBusyTimeout(waitMs);
            writer.setReportFailures(report);
            saved = writer.updateList(DB::makeRecordList(std::make_shared<RawProperty>(name, text))) >= 0;
            if (saved) row->value = text;
            else refusal = writer.lastError();
        }
    } else if (list->loaded) {
        // Only a row that reached the file joins the list: a refused insert is tried again
        // instead of turning into updates of a row that does not exist.
        auto row = std::make_shared<RawProperty>(name, text);
        RawProperty::Update writer;
        writer.setBusyTimeout(waitMs);
        writer.setReportFailures(report);
        saved = writer.insertList(DB::makeRecordList(row)) >= 0;
        if (saved) list->add(row);
        else refusal = writer.lastError();
    }
    if (saved) {
        // Also drops an older text that still waits. With "1" in the file and "2" refused, setting
        // "1" again needs no write, and the waiting "2" must not be written later.
        unsaved_.erase(name);
    } else {
        // One text per name: a newer value replaces the one that waited, so a retry writes only
        // the latest.
        unsaved_[name] = text;
        lastRefusalLocked_ = DB::SaveRetry::isLockCode(refusal);
    }
    return saved;
}

void PropertyManager::writeUnsaved(int waitMs, bool report) {
    // Loops over a copy because write() erases from unsaved_ as it succeeds.
    const std::map<std::string, std::string> waiting = unsaved_;
    for (const auto& setting : waiting) {
        // Stopping at the first refusal spends the busy wait on a held file once: with three
        // settings and 500 ms, about 500 ms instead of 1500. The rest stay in unsaved_.
        if (!write(setting.first, setting.second, waitMs, report)) break;  // the file is still held
        DB::CppSQLite3DB::report(RawProperty::fileName(), "the setting " + setting.first + " is saved now");
    }
}

void PropertyManager::tryAgain() {
    VELMOR_DCHECK_UI_THREAD();
    // Neither waits nor reports, since the first refusal was already reported by save().
    writeUnsaved(0, false);
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
}

void PropertyManager::flushPending(int waitMs) {
    VELMOR_DCHECK_UI_THREAD();
    if (unsaved_.empty()) return;
    writeUnsaved(waitMs, true);
    // What is left here includes the settings after the refused one, which were not tried in this
    // call.
    for (const auto& setting : unsaved_)
        DB::CppSQLite3DB::report(RawProperty::fileName(),
                                 "the setting " + setting.first + " could not be written before the end");
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
}

std::string PropertyManager::createClientId() {
    unsigned char b[16];
    // std::random_device may throw when it has no source to draw from; the result is then an empty
    // text.
    try {
        std::random_device rd;
        for (int i = 0; i < 16; i += 4) {
            const unsigned v = rd();
            // Spreads each draw over four bytes, lowest first: 0x11223344 gives 44, 33, 22, 11.
            for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
        }
    } catch (...) {
        return std::string();
    }
    // A random (version 4, RFC 4122 variant) identifier.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF. In the line above,
    // 0xAB becomes 0x4B.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    // The casts come before the shifts because a byte promotes to int, and 0x80 or more shifted by
    // 24 would not fit in it.
    const unsigned data1 = (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3];
    const unsigned data2 = (unsigned(b[4]) << 8) | b[5];
    const unsigned data3 = (unsigned(b[6]) << 8) | b[7];
    char buf[64];
    // The third group is printed in lower case and the others in upper case. The text has 36
    // characters, well within buf.
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2,
                  data3, b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buf;
}

}  // namespace NData
}  // namespace Velmor
