#pragma once
// Growing and emptying the per-bar rings of formula nodes without touching slots twice. A
// full evaluation writes every slot of every ring once; zeroing them first (on reset, and
// again slot by slot while growing) would cost as much as the evaluation itself.
//
// Threading: as the rings (UI thread).

#include <algorithm>
#include <limits>

#include "core/SequentialBuffer.h"

namespace Velmor {
namespace NData {

// The slow part of holdUpTo: several positions, or a jump.
template <typename T>
void holdUpToFar(Util::SequentialBuffer<T>& ring, int last) {
    if (last == std::numeric_limits<int>::max() || last - ring.end >= ring.capacity) {
        ring.appendUpTo(last);  // a jump over the whole ring, or the end of positions
        return;
    }
    for (int p = ring.end; p <= last;) {
        const int slot = p & ring.mask;
        const int n = std::min(last - p + 1, ring.capacity - slot);
        std::fill_n(ring.data.begin() + slot, n, T());
        p += n;
    }
    ring.end = last + 1;
}

// Makes the ring hold `last`, the positions it skips reading as default (zero) values: the
// same as appendUpTo, a slice at a time. Small enough to inline for the usual update, one
// new bar.
template <typename T>
inline void holdUpTo(Util::SequentialBuffer<T>& ring, int last) {
    if (last < ring.end) return;
    if (last == ring.end && last != std::numeric_limits<int>::max()) {
        ring.data[static_cast<size_t>(last & ring.mask)] = T();
        ring.end = last + 1;
        return;
    }
    holdUpToFar(ring, last);
}

// Makes the ring hold [from, from + count) for a run that writes every one of those slots
// before anything reads them: only the positions skipped before `from` are zeroed.
template <typename T>
void holdRun(Util::SequentialBuffer<T>& ring, int from, int count) {
    if (from > ring.end) holdUpTo(ring, from - 1);
    ring.end = std::max(ring.end, from + count);
}

// Calls piece(slot, k, n) for the contiguous pieces of positions [from, from + count) in a
// ring of `capacity` slots (a power of two): at most two, so that copies run without a mask
// per element.
template <typename Piece>
void forEachPiece(int from, int count, int capacity, Piece piece) {
    for (int k = 0; k < count;) {
        const int slot = (from + k) & (capacity - 1);
        const int n = std::min(count - k, capacity - slot);
        piece(slot, k, n);
        k += n;
    }
}

// Empties the ring. Positions not held are never read, so the slots keep their storage and
// are written again as the ring grows.
template <typename T>
void forget(Util::SequentialBuffer<T>& ring) {
    ring.end = 0;
}

}  // namespace NData
}  // namespace Velmor
