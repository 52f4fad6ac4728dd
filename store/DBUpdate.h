#pragma once
// Writer of a record table: insert, update or delete a list of records.

#include <memory>

#include "core/ArrayList.h"
#include "core/List.h"

namespace Velmor {
namespace DB {

template <typename T>
class DBUpdate {
public:
    using RecordList = Util::List<std::shared_ptr<T>>;
    using RecordListPtr = std::shared_ptr<RecordList>;

    virtual ~DBUpdate() = default;
    // Each returns the list's size when every record was written, and -1 when the write
    // failed (then none of the list was written).
    virtual int insertList(RecordListPtr list) = 0;
    virtual int updateList(RecordListPtr list) = 0;
    virtual int deleteById(RecordListPtr list) = 0;
    // 1 when the table exists and was emptied, 0 when there is no table, -1 on failure.
    virtual int deleteAll(RecordListPtr list) = 0;
};

// A one-record list, the form in which the managers write.
template <typename T>
std::shared_ptr<Util::List<std::shared_ptr<T>>> makeRecordList(const std::shared_ptr<T>& record) {
    auto list = std::make_shared<Util::ArrayList<std::shared_ptr<T>>>();
    list->add(record);
    return list;
}

}  // namespace DB
}  // namespace Velmor
