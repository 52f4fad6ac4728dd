#pragma once
// An observable array list: every change is announced through one of four listener lists.
// Insertions and replacements notify after the change (listeners read the new state);
// removals notify before it (listeners can still read the leaving element); clear notifies
// once, after the list was emptied, and not at all when it was already empty.
//
// Threading: no lock; a list belongs to one thread (the UI thread) unless its owner says
// otherwise. Element type needs operator== (shared pointers compare by identity).

#include <memory>
#include <utility>
#include <vector>

#include "core/Exception.h"
#include "core/List.h"
#include "core/ListenerList.h"
#include "core/Object.h"

namespace Velmor {
namespace Util {

template <typename T>
class ArrayList : public OS::Object, public List<T> {
public:
    using IndexCallback = std::function<void(List<T>*, const int&)>;
    using ClearCallback = std::function<void(List<T>*)>;
    using IndexListeners = OS::ListenerList<void(List<T>*, const int&)>;
    using ClearListeners = OS::ListenerList<void(List<T>*)>;

    ArrayList() = default;
    // A copy holds the same elements and no subscribers.
    ArrayList(const ArrayList& other) : OS::Object(), List<T>(), items(other.items) {}
    ArrayList& operator=(const ArrayList& other) {
        items = other.items;
        return *this;
    }
    ~ArrayList() override = default;

    std::shared_ptr<Iterator<T>> iterator() override {
        return std::make_shared<Cursor>(items);
    }

    bool contains(const T& x) const override { return indexOf(x) != -1; }
    bool isEmpty() const override { return items.empty(); }
    int size() const override { return static_cast<int>(items.size()); }

    void insert(int index, const T& x) override {
        if (index < 0 || index > size()) throw OS::Exception();
        items.insert(items.begin() + index, x);
        added.notify(this, index);
    }

    void add(const T& x) override {
        items.push_back(x);
        added.notify(this, size() - 1);
    }

    void clear() override {
        if (items.empty()) return;
        items.clear();
        cleared.notify(this);
    }

    T get(int index) const override {
        checkIndex(index);
        return items[static_cast<size_t>(index)];
    }

    int indexOf(const T& x) const override {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == x) return static_cast<int>(i);
        return -1;
    }

    // Goes through removeAt, so a subclass's removeAt runs.
    bool remove(const T& x) override {
        const int index = indexOf(x);
        if (index < 0) return false;
        this->removeAt(index);
        return true;
    }

    T removeAt(int index) override {
        checkIndex(index);
        removed.notify(this, index);
        // A removed listener may have changed the list; the element to take out is still
        // the one that was announced only if the index is still valid.
        checkIndex(index);
        T old = std::move(items[static_cast<size_t>(index)]);
        items.erase(items.begin() + index);
        return old;
    }

    T set(int index, const T& x) override {
        checkIndex(index);
        T old = std::move(items[static_cast<size_t>(index)]);
        items[static_cast<size_t>(index)] = x;
        replaced.notify(this, index);
        return old;
    }

    // After an element entered at the index.
    IndexListeners added;
    // After the element at the index was replaced (owners also fire it after changing an
    // element in place).
    IndexListeners replaced;
    // Before the element at the index leaves.
    IndexListeners removed;
    // After the list was emptied.
    ClearListeners cleared;

protected:
    void checkIndex(int index) const {
        if (index < 0 || index >= size()) throw OS::Exception();
    }

    std::vector<T> items;

private:
    class Cursor : public Iterator<T> {
    public:
        explicit Cursor(std::vector<T>& v) : v_(v) {}
        bool hasNext() override { return pos_ < v_.size(); }
        T next() override {
            if (pos_ >= v_.size()) throw OS::Exception();
            return v_[pos_++];
        }
        void remove() override {
            if (pos_ < v_.size()) v_.erase(v_.begin() + static_cast<std::ptrdiff_t>(pos_));
        }

    private:
        std::vector<T>& v_;
        size_t pos_ = 0;
    };
};

}  // namespace Util
}  // namespace Velmor
