#include "chart/TemplateConfigRegistry.h"

#include <cstdio>

#include "chart/SaveKeyTask.h"
#include "chart/TemplateConfigText.h"
#include "chart/TemplateWriter.h"
#include "core/Exception.h"
#include "core/TaskManager.h"
#include "store/AppKeyStore.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(TemplateConfigRegistry);

TemplateSlot::TemplateSlot(TemplateConfigRegistry* registry, int slot) {
    configs.reserve(TemplateConfigRegistry::kLayouts);
    configs.push_back(CDefaultTemplateConfig(registry, slot));
    configs.push_back(CDualAreaHorzTemplateConfig(registry, slot));
    configs.push_back(CDualAreaVertTemplateConfig(registry, slot));
    configs.push_back(CTripleAreaTemplateConfig(registry, slot));
    configs.push_back(CTripleAreaHandstandTemplateConfig(registry, slot));
    configs.push_back(CQuadAreaTemplateConfig(registry, slot));
}

TemplateConfigRegistry::TemplateConfigRegistry(DB::AppKeyStore& store)
    : writer_(std::make_shared<TemplateWriter>(store)),
      unread_(kSlots, false),
      retry_(DB::AppKeyStore::kFileName, [this] { tryAgain(); }) {
    slots_.reserve(kSlots);
    for (int i = 0; i < kSlots; ++i) slots_.emplace_back(this, i);
}

TemplateConfigRegistry::~TemplateConfigRegistry() = default;

TemplateConfigRegistry* TemplateConfigRegistry::createInstance() {
    auto* registry = new TemplateConfigRegistry(*DB::AppKeyStore::getInstance());
    registry->load();
    return registry;
}

std::string TemplateConfigRegistry::templateConfigKey(int slot) {
    if (slot < 1) return "TEMPLATE_CONFIG";
    return "TEMPLATE_CONFIG_" + std::to_string(slot);
}

bool TemplateConfigRegistry::isUnread(int slot) const {
    return static_cast<unsigned>(slot) < unread_.size() && unread_[static_cast<size_t>(slot)];
}

TemplateSlot* TemplateConfigRegistry::getSlot(int slot) {
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kSlots)) return nullptr;
    return &slots_[static_cast<size_t>(slot)];
}

CTemplateConfig* TemplateConfigRegistry::getConfig(int slot, int layout) {
    TemplateSlot* s = getSlot(slot);
    if (!s || static_cast<unsigned>(layout) >= s->configs.size()) return nullptr;
    return &s->configs[static_cast<size_t>(layout)];
}

CTemplateConfig* TemplateConfigRegistry::getActiveConfig(int slot) {
    TemplateSlot* s = getSlot(slot);
    if (!s) throw OS::Exception();
    return getConfig(slot, s->activeLayout);
}

void TemplateConfigRegistry::setActiveLayout(int slot, int layout) {
    TemplateSlot* s = getSlot(slot);
    if (!s || static_cast<unsigned>(layout) >= s->configs.size() || layout == s->activeLayout) return;
    s->activeLayout = layout;
    save(slot);
}

std::string TemplateConfigRegistry::serialize(int slot) const {
    const TemplateSlot& s = slots_.at(static_cast<size_t>(slot));
    return TemplateConfigText::write(s.activeLayout, s.configs);
}

bool TemplateConfigRegistry::parse(const std::string& text, int slot, std::string* why) {
    TemplateSlot* s = getSlot(slot);
    std::string reason;
    const bool ok = s && TemplateConfigText::read(text, s->configs, s->activeLayout, reason, nullptr, &scratch_);
    if (why) *why = s ? reason : "no such frame";
    return ok;
}

bool TemplateConfigRegistry::storeSlot(int slot, TemplateConfigRegistry& from) {
    const TemplateSlot* s = from.getSlot(slot);
    if (!s || s->savingHeld || isUnread(slot)) return false;
    std::string text = from.serialize(slot);
    const bool written = writer_->write(templateConfigKey(slot), text, 0);
    if (&from == this && !written) {
        // Kept as a refused save is, and tried again until the file takes it.
        if (pending_.find(slot) == pending_.end()) unsaved_[slot] = std::move(text);
    }
    if (&from == this) noteWritten(slot, written);
    return written;
}

void TemplateConfigRegistry::noteWritten(int slot, bool written) {
    // Before the key store has a file there is nothing to try again: the text lives in its
    // cache, and the exit's flush writes it should a file come.
    if (!written && !writer_->store().hasDataPath()) written = true;
    if (written)
        notWritten_.erase(slot);
    else
        notWritten_.insert(slot);
    retry_.setPending(unsavedSlots(), writer_->lastRefusalLocked());
}

void TemplateConfigRegistry::tryAgain() {
    // A save in flight tells its end first; the retry comes round again after it.
    if (inFlight_ || unsaved_.empty()) return;
    for (auto& entry : unsaved_) pending_.emplace(entry.first, std::move(entry.second));
    unsaved_.clear();
    startNextPending();
}

bool TemplateConfigRegistry::load() {
    bool all = true;
    std::string report;
    std::string unreadReport;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string key = templateConfigKey(slot);
        unread_[static_cast<size_t>(slot)] = false;
        std::string value;
        const DB::AppKeyStore::Lookup found = writer_->store().lookup(key, std::string(), value);
        if (found == DB::AppKeyStore::Lookup::Unread) {
            // The file could not be read (held by another program, say): what it holds for
            // this frame is unknown, so neither the defaults nor this run's changes go over it.
            all = false;
            unread_[static_cast<size_t>(slot)] = true;
            unreadReport += unreadReport.empty() ? "frame" + std::to_string(slot) : ", frame" + std::to_string(slot);
            continue;
        }
        if (value.empty()) {
            // First start (or a frame never saved): its defaults go into the file now.
            all = false;
            storeSlot(slot, *this);
            continue;
        }
        // Read into a fresh slot, so a text that fails leaves the defaults, not half of it.
        TemplateSlot fresh(this, slot);
        int version = 0;
        std::string why;
        if (TemplateConfigText::read(value, fresh.configs, fresh.activeLayout, why, &version)) {
            slots_[static_cast<size_t>(slot)] = std::move(fresh);
            continue;
        }
        all = false;
        report += "  frame" + std::to_string(slot) + ": " + why + "\n";
        // A newer program's text stays in the file until this frame's templates change; a
        // damaged one is replaced by the defaults.
        if (version <= TemplateConfigText::kVersion) storeSlot(slot, *this);
    }
    if (!unreadReport.empty())
        std::fprintf(stderr,
                     "velmor: the chart templates could not be read from the key store (%s); they start from the "
                     "defaults and this run's changes to them are not saved\n",
                     unreadReport.c_str());
    if (!report.empty())
        std::fprintf(stderr,
                     "velmor: the chart templates of these frames could not be read; they start from the "
                     "defaults:\n%s",
                     report.c_str());
    return all;
}

void TemplateConfigRegistry::save(int slot) {
    TemplateSlot* s = getSlot(slot);
    if (!s || s->savingHeld || isUnread(slot)) return;
    std::string text = serialize(slot);
    unsaved_.erase(slot);
    if (inFlight_) {
        pending_[slot] = std::move(text);
        return;
    }
    startSave(slot, std::move(text));
}

void TemplateConfigRegistry::startSave(int slot, std::string text) {
    auto task = std::make_shared<SaveKeyTask>(templateConfigKey(slot), text, writer_);
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // Another template save is held by the task manager: this one waits for the next.
        pending_[slot] = std::move(text);
        return;
    }
    if (task->getState() != OS::TASK_RUNNING) return;  // ended at once (never, with a worker)
    inFlight_ = task;
    inFlightSlot_ = slot;
    inFlightText_ = std::move(text);
    // Subscribed after the task manager, so its release of the ended task is posted before
    // this registry posts the next save.
    inFlightSucceeded_ = task->succeeded.subscribe([this](const OS::Task&) { onSaveEnded(inFlightSlot_, true); });
    inFlightFailed_ = task->failed.subscribe([this](const OS::Task&) { onSaveEnded(inFlightSlot_, false); });
    inFlightCancelled_ = task->cancelled.subscribe([this](const OS::Task&) { onSaveEnded(inFlightSlot_, true); });
}

void TemplateConfigRegistry::onSaveEnded(int slot, bool saved) {
    if (!inFlightLastTried_) {
        if (!saved && pending_.find(slot) == pending_.end()) unsaved_[slot] = inFlightText_;
        noteWritten(slot, saved);
    }
    inFlightLastTried_ = false;
    inFlight_.reset();
    inFlightSlot_ = -1;
    inFlightText_.clear();
    inFlightSucceeded_.reset();
    inFlightFailed_.reset();
    inFlightCancelled_.reset();
    if (!pending_.empty()) handler_.post([this] { startNextPending(); });
    saveEnded.notify(slot, saved);
}

void TemplateConfigRegistry::startNextPending() {
    if (inFlight_ || pending_.empty()) return;
    auto first = pending_.begin();
    const int slot = first->first;
    std::string text = std::move(first->second);
    pending_.erase(first);
    startSave(slot, std::move(text));
}

void TemplateConfigRegistry::flush(int timeoutMs) {
    const bool idle = writer_->waitIdle(timeoutMs);
    if (!idle)
        std::fprintf(stderr, "velmor: a chart template save did not finish in time; the newest texts are written now\n");
    std::map<int, std::string> texts = std::move(unsaved_);
    unsaved_.clear();
    // The save in flight holds its text alone until its end reaches the loop, which may come
    // after this (a retry whose write was refused a moment ago): unless the file took it, it
    // gets the last try too. A newer text of the frame, waiting behind it, replaces it.
    if (inFlight_ && !inFlightLastTried_ && (!idle || writer_->refused(templateConfigKey(inFlightSlot_)))) {
        texts[inFlightSlot_] = inFlightText_;
        inFlightLastTried_ = true;
    }
    for (auto& entry : pending_) texts[entry.first] = std::move(entry.second);
    pending_.clear();
    for (const auto& entry : texts) {
        const bool written = writer_->write(templateConfigKey(entry.first), entry.second, DB::SaveRetry::kExitWaitMs);
        if (!written) {
            std::fprintf(stderr, "velmor: the chart templates of frame%d could not be written before the end\n",
                         entry.first);
            // Kept as any refused save is: should the run go on, it is tried again.
            unsaved_[entry.first] = entry.second;
        }
        noteWritten(entry.first, written);
    }
}

}  // namespace Chart
}  // namespace Velmor
