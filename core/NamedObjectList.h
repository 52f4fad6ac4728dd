#pragma once
// An observable list of model objects that also finds its elements by key and keeps a
// current selection. The key of an element is what its getName() returns (the full dotted
// key of a named object, the key of a coin, the site code of a site); keys are unique
// within one list.
//
// Threading: the list is created and changed on the UI thread, and its notifications run
// there. The name index alone is guarded by a lock, so that push threads may look elements
// up by key (get(key), contains(key), find(key)) while the UI thread adds or removes
// elements; every other operation is for the UI thread only (debug builds check the
// changes). The lock is never held while listeners run.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/ArrayList.h"
#include "core/Exception.h"
#include "core/ListenerList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace Util {

template <typename T>
class NamedObjectList : public ArrayList<std::shared_ptr<T>> {
    using Base = ArrayList<std::shared_ptr<T>>;

public:
    using Element = std::shared_ptr<T>;
    using IndexListeners = typename Base::IndexListeners;

    // sortedByKey: add() keeps the list ordered by key (byte-wise, as strcmp compares).
    explicit NamedObjectList(bool sortedByKey = false) : sortedByKey_(sortedByKey) {}
    NamedObjectList(const NamedObjectList&) = delete;
    NamedObjectList& operator=(const NamedObjectList&) = delete;

    using Base::get;

    // True when x's key is in the list (not necessarily the very object x).
    bool contains(const Element& x) const override { return x && contains(keyOf(*x)); }
    bool contains(const std::string& key) const {
        std::lock_guard<std::mutex> g(indexLock_);
        return nameIndex_.count(key) != 0;
    }

    // The element with that key; a missing key throws OS::Exception.
    Element get(const std::string& key) const {
        std::lock_guard<std::mutex> g(indexLock_);
        auto it = nameIndex_.find(key);
        if (it == nameIndex_.end()) throw OS::Exception();
        return it->second;
    }
    // The element with that key, or an empty pointer.
    Element find(const std::string& key) const {
        std::lock_guard<std::mutex> g(indexLock_);
        auto it = nameIndex_.find(key);
        return it == nameIndex_.end() ? Element() : it->second;
    }

    void insert(int index, const Element& x) override {
        VELMOR_DCHECK_UI_THREAD();
        if (!x || contains(x)) throw OS::Exception();
        if (index < 0 || index > this->size()) throw OS::Exception();
        indexPut(keyOf(*x), x);
        // The selection follows its element before anyone hears of the insertion.
        if (currentIndex_ >= index) ++currentIndex_;
        Base::insert(index, x);
    }

    void add(const Element& x) override {
        VELMOR_DCHECK_UI_THREAD();
        if (!x || contains(x)) throw OS::Exception();
        if (sortedByKey_) {
            // After every element whose key is not greater (binary search); elements added in
            // key order append without a search.
            const std::string& key = keyOf(*x);
            const auto& items = this->items;
            auto at = items.end();
            if (!items.empty() && key < keyOf(*items.back()))
                at = std::upper_bound(items.begin(), items.end(), key,
                                      [](const std::string& k, const Element& e) { return k < keyOf(*e); });
            insert(static_cast<int>(at - items.begin()), x);
            return;
        }
        indexPut(keyOf(*x), x);
        Base::add(x);
    }

    Element removeAt(int index) override {
        VELMOR_DCHECK_UI_THREAD();
        this->checkIndex(index);
        Element old = Base::removeAt(index);
        indexErase(keyOf(*old), old);
        if (index == currentIndex_) {
            currentIndex_ = -1;
            currentChanged.notify(this, currentIndex_);
        } else if (index < currentIndex_) {
            --currentIndex_;
            currentChanged.notify(this, currentIndex_);
        }
        return old;
    }

    Element set(int index, const Element& x) override {
        VELMOR_DCHECK_UI_THREAD();
        this->checkIndex(index);
        if (!x) throw OS::Exception();
        const std::string& key = keyOf(*x);
        Element present = find(key);
        if (present) {
            if (this->indexOf(present) != index) throw OS::Exception();
            indexPut(key, x);
        } else {
            std::string oldKey = keyOf(*this->items[static_cast<size_t>(index)]);
            indexPut(key, x);
            indexErase(oldKey, nullptr);
        }
        return Base::set(index, x);
    }

    // Empties the list together with its index and its selection.
    void clear() override {
        VELMOR_DCHECK_UI_THREAD();
        {
            std::lock_guard<std::mutex> g(indexLock_);
            nameIndex_.clear();
        }
        const bool hadCurrent = currentIndex_ != -1;
        currentIndex_ = -1;
        Base::clear();
        if (hadCurrent) currentChanged.notify(this, currentIndex_);
    }

    // Removes the element with that key; a missing key throws OS::Exception.
    void removeByName(const std::string& key) {
        VELMOR_DCHECK_UI_THREAD();
        Element e = get(key);
        removeAt(this->indexOf(e));
    }

    // The selected element; no selection throws OS::Exception.
    Element getCurrent() const {
        if (currentIndex_ < 0 || currentIndex_ >= this->size()) throw OS::Exception();
        return this->items[static_cast<size_t>(currentIndex_)];
    }
    int getCurrentIndex() const { return currentIndex_; }

    // index in -1 .. size - 1, else OS::Exception; notifies only a change.
    void setCurrentIndex(int index) {
        VELMOR_DCHECK_UI_THREAD();
        if (index < -1 || index >= this->size()) throw OS::Exception();
        if (index == currentIndex_) return;
        currentIndex_ = index;
        currentChanged.notify(this, currentIndex_);
    }

    // An iterator whose remove() goes through removeAt, so the index stays in step.
    std::shared_ptr<Iterator<Element>> iterator() override {
        return std::make_shared<Cursor>(*this);
    }

    // (the list, the new current index) after the selection changed.
    IndexListeners currentChanged;

protected:
    static decltype(auto) keyOf(const T& x) { return x.getName(); }

private:
    void indexPut(const std::string& key, const Element& x) {
        std::lock_guard<std::mutex> g(indexLock_);
        nameIndex_[key] = x;
    }
    // Erases the key; with `only` set, only while it still maps to that element.
    void indexErase(const std::string& key, const Element& only) {
        std::lock_guard<std::mutex> g(indexLock_);
        auto it = nameIndex_.find(key);
        if (it != nameIndex_.end() && (!only || it->second == only)) nameIndex_.erase(it);
    }

    class Cursor : public Iterator<Element> {
    public:
        explicit Cursor(NamedObjectList& list) : list_(list) {}
        bool hasNext() override { return pos_ < list_.size(); }
        Element next() override {
            if (pos_ >= list_.size()) throw OS::Exception();
            return list_.items[static_cast<size_t>(pos_++)];
        }
        void remove() override {
            if (pos_ < list_.size()) list_.removeAt(pos_);
        }

    private:
        NamedObjectList& list_;
        int pos_ = 0;
    };

    const bool sortedByKey_;
    int currentIndex_ = -1;
    mutable std::mutex indexLock_;
    std::map<std::string, Element> nameIndex_;
};

}  // namespace Util
}  // namespace Velmor
