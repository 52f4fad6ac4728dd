#pragma once
// A persisted row: its key (the value of the key column "id") and its other columns as
// text, ordered by column name.

#include <map>
#include <string>

#include "core/Object.h"

namespace Velmor {
namespace DB {

class RawObject : public OS::Object {
    VELMOR_CLASS_ID(RawObject, OS::Object)
public:
    using Columns = std::map<std::string, std::string>;

    // Name of the key column of every record table.
    static constexpr const char* kKeyColumn = "id";

    virtual std::string getId() const = 0;
    // Every column but "id", in byte order of the names.
    virtual Columns getColumns() const = 0;

    // The key under which named lists hold the record.
    std::string getName() const { return getId(); }
};

}  // namespace DB
}  // namespace Velmor
