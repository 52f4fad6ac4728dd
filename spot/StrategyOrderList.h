#pragma once
// The list of one kind of strategy order of one account and coin, as the stored lists and
// the list replies hold them. Besides the elements it knows whether its content is stale:
// the last load never got an answer (time-out, refused connection), so the window can say
// that what it shows may be out of date. Only a server's answer makes it fresh again.
//
// Threading: a reply's list is filled on the pool thread before anyone else sees it; the
// stored lists are UI-thread objects.

#include <memory>

#include <rapidjson/document.h>

#include "core/ArrayList.h"

namespace Velmor {
namespace NData {

template <typename Record>
class StrategyOrderList : public Util::ArrayList<std::shared_ptr<Record>> {
public:
    using Element = std::shared_ptr<Record>;

    // Appends one record per element of the array, in order. An element that is not an
    // object or cannot be read (Record::decode answers false) is skipped and counted: one
    // bad record must not cost the trader the rest of the page.
    void parseJsonArray(const rapidjson::Value& array) {
        if (!array.IsArray()) return;
        for (const auto& element : array.GetArray()) {
            auto record = std::make_shared<Record>();
            if (element.IsObject() && record->decode(element)) this->add(record);
            else ++skipped_;
        }
    }

    // The index of the first record with that id (narrow), or -1; walks the elements in
    // place.
    int indexOfId(const std::string& id) const {
        for (size_t i = 0; i < this->items.size(); ++i)
            if (this->items[i]->id == id) return static_cast<int>(i);
        return -1;
    }

    int getSkipped() const { return skipped_; }
    bool isStale() const { return stale_; }
    void setStale(bool stale) { stale_ = stale; }

private:
    int skipped_ = 0;
    bool stale_ = false;
};

// Makes stored hold what loaded holds when the two differ (Record::equals element by
// element); answers whether it replaced. Two empty lists count as different. The records
// of loaded move into stored as they are (fresh cancel states).
template <typename List>
bool replaceIfDifferent(const List& loaded, List& stored) {
    const int n = loaded.size();
    if (n > 0 && n == stored.size()) {
        bool same = true;
        for (int i = 0; i < n && same; ++i) same = loaded.get(i)->equals(*stored.get(i));
        if (same) return false;
    }
    stored.clear();
    for (int i = 0; i < n; ++i) stored.add(loaded.get(i));
    return true;
}

}  // namespace NData
}  // namespace Velmor
