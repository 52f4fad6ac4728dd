#pragma once
// A ring of 1,024 elements addressed by an ever-growing position. Position 0 is the first
// element appended since the last clear; only the newest `capacity` positions are held,
// position p living in data[p & mask]. Appending past the capacity overwrites the oldest.
//
// The four fields are public on purpose: the chart walks bars through them directly on its
// paint path. Readers outside that hot path use at(), which checks the position.
//
// Threading: no lock; used on the UI thread.

#include <algorithm>
#include <limits>
#include <vector>

#include "core/Exception.h"

namespace Velmor {
namespace Util {

template <typename T>
class SequentialBuffer {
public:
    static constexpr int kCapacity = 1024;

    SequentialBuffer() : data(static_cast<size_t>(kCapacity)) {}

    // The oldest position held (0 while fewer than `capacity` were appended).
    int oldest() const { return end > capacity ? end - capacity : 0; }
    // How many positions are held.
    int size() const { return end - oldest(); }
    bool isEmpty() const { return end == 0; }
    bool holds(int position) const { return position >= oldest() && position < end; }

    // The element at the position; throws OS::Exception for a position not held.
    T& at(int position) {
        if (!holds(position)) throw OS::Exception();
        return data[static_cast<size_t>(position & mask)];
    }
    const T& at(int position) const {
        if (!holds(position)) throw OS::Exception();
        return data[static_cast<size_t>(position & mask)];
    }
    // The newest element; throws OS::Exception when empty.
    T& last() { return at(end - 1); }
    const T& last() const { return at(end - 1); }

    // Writes x at position `end` and advances it.
    void append(const T& x) {
        data[static_cast<size_t>(end & mask)] = x;
        ++end;
    }

    // Appends default (zeroed) elements until `position` is held. Positions already held
    // (or older) change nothing.
    // A jump of a whole ring or more just resets every slot. A position that would make
    // `end` overflow throws OS::Exception.
    void appendUpTo(int position) {
        if (position < end) return;
        if (position == std::numeric_limits<int>::max()) throw OS::Exception();
        if (position - end >= capacity) {
            std::fill(data.begin(), data.end(), T());
            end = position + 1;
            return;
        }
        while (end <= position) append(T());
    }

    // Back to empty with fresh default storage; an empty buffer is left as it is.
    void clear() {
        if (end <= 0) return;
        end = 0;
        std::vector<T>(static_cast<size_t>(kCapacity)).swap(data);
    }

    int end = 0;                 // one past the newest position appended
    int capacity = kCapacity;    // a power of two
    int mask = kCapacity - 1;
    std::vector<T> data;
};

}  // namespace Util
}  // namespace Velmor
