#pragma once
// Receives the records of one array of a reply while the reply is parsed, so that a page of
// hundreds of records is decoded straight into them, without a tree of the page first.
//
// The parser hands over each element of the array in order: beginElement, then, for an
// element that is an object, each member whose value is a number, text, boolean or null, in
// the order of the reply (a member holding an object or array is passed over, as the records'
// own readers pass it over). The value lives only during the call: a reader copies what it
// keeps. finish gives the list of the records read.
//
// ListReader fills a list of records each read by its `readMember(key, value)`, the same
// reader the record uses on an element of a parsed tree, so both ways read alike.
//
// Threading: made, fed and finished on the pool thread that decodes the reply.

#include <memory>
#include <string_view>

#include <rapidjson/document.h>

#include "core/Object.h"

namespace Velmor {
namespace API {

class RecordArrayReader {
public:
    virtual ~RecordArrayReader() = default;
    // An element begins: an object (its members follow) or any other value.
    virtual void beginElement(bool isObject) = 0;
    // A member of the current element object, with a value that is not an object or array.
    virtual void member(std::string_view key, const rapidjson::Value& value) = 0;
    // The records read so far, as the list the reply carries.
    virtual std::shared_ptr<OS::Object> finish() = 0;
};

// Elements that are not objects make a record with its defaults, or none when
// `SkipNonObjects` (as each list decodes them from a tree).
template <typename Record, typename ListT, bool SkipNonObjects>
class ListReader final : public RecordArrayReader {
public:
    void beginElement(bool isObject) override {
        if (!isObject && SkipNonObjects) {
            current_ = nullptr;
            return;
        }
        auto record = std::make_shared<Record>();
        current_ = record.get();
        list_->add(record);
    }
    void member(std::string_view key, const rapidjson::Value& value) override {
        if (current_) current_->readMember(key, value);
    }
    std::shared_ptr<OS::Object> finish() override { return list_; }

private:
    std::shared_ptr<ListT> list_ = std::make_shared<ListT>();
    Record* current_ = nullptr;
};

}  // namespace API
}  // namespace Velmor
