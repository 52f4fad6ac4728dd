/*
 * Adapts std::list to the indexed interface. Methods taking an index check its range first and
 * then let at() find the node, while those taking a value scan from the front with ==. Cursor
 * works directly on the same items, so what it removes is gone from the list itself.
 */
#pragma once
// A plain doubly linked list with the List interface. It notifies nothing. Indexed access
// walks from the nearer end, so work at either end (a queue) costs O(1).
//
// Threading: no lock; the owner guards it (a Handler keeps its queue under its own lock).

#include <iterator>
#include <list>
#include <memory>
#include <utility>

#include "core/Exception.h"
#include "core/List.h"
#include "core/Object.h"

namespace Velmor {
namespace Util {

template <typename T>
class LinkedList : public OS::Object, public List<T> {
public:
    LinkedList() = default;
    // Copies the elements only; where T is a raw pointer, both lists then point to the same
    // objects.
    LinkedList(const LinkedList& other) : OS::Object(), List<T>(), items(other.items) {}
    LinkedList& operator=(const LinkedList& other) {
        items = other.items;
        return *this;
    }
    ~LinkedList() override = default;

    std::shared_ptr<Iterator<T>> iterator() override { return std::make_shared<Cursor>(items); }

    bool contains(const T& x) const override { return indexOf(x) != -1; }
    bool isEmpty() const override { return items.empty(); }
    int size() const override { return static_cast<int>(items.size()); }

    void insert(int index, const T& x) override {
        // Looser than checkIndex: index == size() is allowed, as at() then gives end() and the
        // insert appends.
        if (index < 0 || index > size()) throw OS::Exception();
        items.insert(at(index), x);
    }
    void add(const T& x) override { items.push_back(x); }
    void clear() override { items.clear(); }

    T get(int index) const override {
        checkIndex(index);
        return *at(index);
    }

    int indexOf(const T& x) const override {
        int i = 0;
        for (const T& e : items) {
            if (e == x) return i;
            ++i;
        }
        return -1;
    }

    bool remove(const T& x) override {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it == x) {
                items.erase(it);
                // Must return here: the erase has invalidated the loop's iterator.
                return true;
            }
        }
        return false;
    }

    T removeAt(int index) override {
        checkIndex(index);
        auto it = at(index);
        // Taken out before the erase, which destroys the node.
        T old = std::move(*it);
        items.erase(it);
        return old;
    }

    T set(int index, const T& x) override {
        checkIndex(index);
        auto it = at(index);
        T old = std::move(*it);
        *it = x;
        return old;
    }

protected:
    // Guards at(), which checks nothing itself and would walk past the ends.
    void checkIndex(int index) const {
        if (index < 0 || index >= size()) throw OS::Exception();
    }

    std::list<T> items;

private:
    // Position of index (0 <= index <= size), walking from the nearer end.
    typename std::list<T>::iterator at(int index) {
        const int n = size();
        // With 5 elements, index 1 takes one step from the front; index 4 takes 5 - 4 = 1 step
        // back from the end.
        if (index <= n / 2) return std::next(items.begin(), index);
        return std::prev(items.end(), n - index);
    }
    typename std::list<T>::const_iterator at(int index) const {
        const int n = size();
        if (index <= n / 2) return std::next(items.cbegin(), index);
        return std::prev(items.cend(), n - index);
    }

    class Cursor : public Iterator<T> {
    public:
        explicit Cursor(std::list<T>& l) : l_(l), it_(l.begin()) {}
        bool hasNext() override { return it_ != l_.end(); }
        T next() override {
            if (it_ == l_.end()) throw OS::Exception();
            return *it_++;
        }
        void remove() override {
            // The erased position becomes invalid, so the cursor takes the following one. On 1, 2,
            // 3, next() returns 1, remove() then drops 2, and the next call returns 3.
            if (it_ != l_.end()) it_ = l_.erase(it_);
        }

    private:
        std::list<T>& l_;
        typename std::list<T>::iterator it_;
    };
};

}  // namespace Util
}  // namespace Velmor
