#pragma once
// Parses one pushed "m" text (an array of {"type", "data"} elements) in place, in one pass,
// into a document, except the depth sides of the elements whose channel reads depth
// (SioEventHandler::depthForm): their "buyDepthList" and "sellDepthList" arrays are read
// straight into DepthLevelCapture levels, and the document keeps those members as empty
// arrays. Only what a lookup of the parsed text would find is read so: the element's first
// "type" member, which must come before its first "data" member, and the first member of
// each side name in that data object; everything else is parsed as before.
//
// The nesting is bounded (kMaxPushDepth): a deeper text is refused like one that is not
// JSON, so that a hostile text cannot exhaust the network thread's stack.
//
// Threading: the connection's network thread; one reader per connection, reused.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "model/DepthLevelCapture.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace SIO {

class SioEventHandler;

// Open arrays and objects a pushed text may nest: as many as a reply may.
constexpr int kMaxPushDepth = API::Json::kMaxStreamedDepth;

class PushTextReader {
public:
    using Routes = std::map<std::string, std::shared_ptr<SioEventHandler>, std::less<>>;
    using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>>;
    using SizeType = rapidjson::SizeType;

    // Parses text (NUL-terminated; changed in place) into doc, reading the depth sides of
    // the elements that routes sends to a depth channel. Answers whether it was JSON.
    bool parse(char* text, Document& doc, const Routes& routes);
    // The sides read of element `index` of the text's array, or nullptr.
    NData::DepthLevelCapture* sidesOf(size_t index);

    // The parser's events (rapidjson's handler).
    bool Null();
    bool Bool(bool b);
    bool Int(int i);
    bool Uint(unsigned u);
    bool Int64(int64_t i);
    bool Uint64(uint64_t u);
    bool Double(double d);
    bool RawNumber(const char* s, SizeType n, bool copy) { return String(s, n, copy); }
    bool String(const char* s, SizeType n, bool copy);
    bool Key(const char* s, SizeType n, bool copy);
    bool StartObject();
    bool EndObject(SizeType members);
    bool StartArray();
    bool EndArray(SizeType elements);

private:
    // What the next value is to the reader.
    enum class Next { Other, Type, Data, Side };
    using Side = NData::DepthLevelCapture::Side;

    // A value begins at the current depth (before a container's depth is counted).
    void valueBegins();
    // A container opened (counted in depth_): what the reader expected of it.
    Next containerBegins();
    // A container opened inside a side being read.
    bool openInSide(bool array);
    // A literal or a number: read into a side being read, else into the document.
    template <typename Value>
    bool scalar(Value value, bool (Document::*forward)(Value));
    // A scalar inside a side that is being read.
    bool sideScalar(double number, bool isNumber, const char* text, SizeType n, bool isString);
    bool capturing() const { return side_ != nullptr; }

    Document* doc_ = nullptr;
    const Routes* routes_ = nullptr;
    rapidjson::InsituStringStream* stream_ = nullptr;
    int depth_ = 0;
    bool rootIsArray_ = false;
    size_t element_ = 0;  // index of the current element of the root array, + 1

    // The current element (an object at depth 2).
    bool typeSeen_ = false;
    bool dataSeen_ = false;
    const SioEventHandler* route_ = nullptr;  // its channel's handler when that reads depth
    Next next_ = Next::Other;
    // Its data object (depth 3) when its sides are read, and the side named by the last key.
    NData::DepthLevelCapture* sides_ = nullptr;
    Side* namedSide_ = nullptr;
    bool bidsSeen_ = false;
    bool asksSeen_ = false;

    // The side being read (its array at depth 4).
    Side* side_ = nullptr;

    // Reused between texts: the captures, and which element each belongs to.
    std::vector<std::unique_ptr<NData::DepthLevelCapture>> pool_;
    std::vector<size_t> owners_;
    size_t used_ = 0;
};

}  // namespace SIO
}  // namespace Velmor
