/*
 * Keeps logins in descending last_login_time: with 30, 20 and 10 listed, a new 20 goes in at index
 * 1.
 */
#include "store/RawAccountList.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RawAccountList);

void RawAccountList::add(const Element& row) {
    if (!row) throw OS::Exception();
    int index = 0;
    const int n = size();
    while (index < n && items[static_cast<size_t>(index)]->last_login_time > row->last_login_time)
        ++index;
    insert(index, row);
}

}  // namespace NData
}  // namespace Velmor
