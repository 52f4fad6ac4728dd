#pragma once
// Reader of a record table: the whole table as a list of records.

#include <memory>

#include "core/ArrayList.h"

namespace Velmor {
namespace DB {

template <typename T>
class DBQuery {
public:
    using RecordArray = Util::ArrayList<std::shared_ptr<T>>;

    virtual ~DBQuery() = default;
    // One record per row in the table's natural order. An empty pointer when the table
    // could not be read completely (file not openable, not a database, a failed step):
    // a partial table is never passed off as the whole.
    virtual std::shared_ptr<RecordArray> query() = 0;
};

}  // namespace DB
}  // namespace Velmor
