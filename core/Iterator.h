#pragma once
// Forward cursor over a Util collection. An iterator works on the live collection, not a
// copy: any change of the collection other than through the iterator's own remove()
// invalidates it, and the collection must outlive it.

namespace Velmor {
namespace Util {

template <typename T>
class Iterator {
public:
    virtual ~Iterator() = default;
    // True while the cursor is before the end.
    virtual bool hasNext() = 0;
    // The element at the cursor; advances. Throws OS::Exception at the end.
    virtual T next() = 0;
    // Removes the element at the cursor (the one next() would return) and leaves the
    // cursor on the element that follows. Does nothing at the end; notifies nothing.
    virtual void remove() = 0;
};

}  // namespace Util
}  // namespace Velmor
