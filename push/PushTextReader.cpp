#include "push/PushTextReader.h"

#include <type_traits>

#include <rapidjson/reader.h>

#include "push/SioEventHandler.h"

namespace Velmor {
namespace SIO {

// Depths: the root array is open at 1, an element object at 2, its data object at 3, a side
// array at 4, a row at 5.
namespace {
constexpr int kElementDepth = 2;
constexpr int kDataDepth = 3;
constexpr int kSideDepth = 4;
constexpr int kRowDepth = 5;
}  // namespace

bool PushTextReader::parse(char* text, Document& doc, const Routes& routes) {
    doc_ = &doc;
    routes_ = &routes;
    depth_ = 0;
    rootIsArray_ = false;
    element_ = 0;
    used_ = 0;
    next_ = Next::Other;
    sides_ = nullptr;
    side_ = nullptr;
    route_ = nullptr;
    bool parsed = false;
    // The document takes the root value only when the whole text parsed.
    auto generate = [&](Document&) {
        rapidjson::InsituStringStream stream(text);
        stream_ = &stream;
        rapidjson::Reader parser;
        parsed = !parser.Parse<rapidjson::kParseInsituFlag>(stream, *this).IsError();
        stream_ = nullptr;
        return parsed;
    };
    doc.Populate(generate);
    doc_ = nullptr;
    routes_ = nullptr;
    return parsed;
}

NData::DepthLevelCapture* PushTextReader::sidesOf(size_t index) {
    for (size_t i = 0; i < used_; ++i)
        if (owners_[i] == index) return pool_[i].get();
    return nullptr;
}

void PushTextReader::valueBegins() {
    if (depth_ != 1 || !rootIsArray_) return;
    // A new element of the root array.
    ++element_;
    typeSeen_ = dataSeen_ = false;
    route_ = nullptr;
    sides_ = nullptr;
    bidsSeen_ = asksSeen_ = false;
}

PushTextReader::Next PushTextReader::containerBegins() {
    const Next next = next_;
    next_ = Next::Other;
    // The container is a value of the one around it.
    --depth_;
    valueBegins();
    ++depth_;
    return next;
}

bool PushTextReader::openInSide(bool array) {
    if (depth_ == kRowDepth) {
        if (array)
            sides_->beginRow();
        else
            side_->state = NData::DepthLevelCapture::SideState::Invalid;  // a row that is not an array
    } else if (depth_ == kRowDepth + 1) {
        sides_->otherCell(*side_);  // a cell that is an array or an object
    }
    return true;
}

bool PushTextReader::sideScalar(double number, bool isNumber, const char* text, SizeType n, bool isString) {
    if (depth_ == kSideDepth) {
        side_->state = NData::DepthLevelCapture::SideState::Invalid;  // a row that is not an array
    } else if (depth_ == kRowDepth) {
        if (isNumber)
            sides_->numberCell(*side_, number);
        else if (isString)
            sides_->stringCell(*side_, std::string_view(text, n));
        else
            sides_->otherCell(*side_);
    }
    return true;
}

template <typename Value>
bool PushTextReader::scalar(Value value, bool (Document::*forward)(Value)) {
    // Numbers read as the document reads them back (GetDouble); an unsigned 64-bit value
    // that fits a signed one reads as that, the same number.
    constexpr bool isNumber = !std::is_same_v<Value, bool>;
    if (capturing()) return sideScalar(static_cast<double>(value), isNumber, nullptr, 0, false);
    next_ = Next::Other;
    valueBegins();
    return (doc_->*forward)(value);
}

bool PushTextReader::Null() {
    if (capturing()) return sideScalar(0, false, nullptr, 0, false);
    next_ = Next::Other;
    valueBegins();
    return doc_->Null();
}

bool PushTextReader::Bool(bool b) { return scalar(b, &Document::Bool); }
bool PushTextReader::Int(int i) { return scalar(i, &Document::Int); }
bool PushTextReader::Uint(unsigned u) { return scalar(u, &Document::Uint); }
bool PushTextReader::Int64(int64_t i) { return scalar(i, &Document::Int64); }
bool PushTextReader::Uint64(uint64_t u) { return scalar(u, &Document::Uint64); }
bool PushTextReader::Double(double d) { return scalar(d, &Document::Double); }

bool PushTextReader::String(const char* s, SizeType n, bool copy) {
    if (capturing()) return sideScalar(0, false, s, n, true);
    const Next next = next_;
    next_ = Next::Other;
    valueBegins();
    if (next == Next::Type && depth_ == kElementDepth) {
        auto route = routes_->find(std::string_view(s, n));
        if (route != routes_->end() && route->second->depthForm()) route_ = route->second.get();
    }
    return doc_->String(s, n, copy);
}

bool PushTextReader::Key(const char* s, SizeType n, bool copy) {
    if (capturing()) return true;
    next_ = Next::Other;
    const std::string_view key(s, n);
    if (depth_ == kElementDepth && rootIsArray_) {
        if (!typeSeen_ && key == "type") {
            typeSeen_ = true;
            next_ = Next::Type;
        } else if (!dataSeen_ && key == "data") {
            dataSeen_ = true;
            if (route_) next_ = Next::Data;
        }
    } else if (depth_ == kDataDepth && sides_) {
        if (!bidsSeen_ && key == "buyDepthList") {
            bidsSeen_ = true;
            namedSide_ = &sides_->bids;
            next_ = Next::Side;
        } else if (!asksSeen_ && key == "sellDepthList") {
            asksSeen_ = true;
            namedSide_ = &sides_->asks;
            next_ = Next::Side;
        }
    }
    return doc_->Key(s, n, copy);
}

bool PushTextReader::StartObject() {
    if (++depth_ > kMaxPushDepth) return false;
    if (capturing()) return openInSide(false);
    const Next next = containerBegins();
    if (next == Next::Data && depth_ == kDataDepth) {
        if (used_ == pool_.size()) {
            pool_.push_back(std::make_unique<NData::DepthLevelCapture>());
            owners_.push_back(0);
        }
        sides_ = pool_[used_].get();
        owners_[used_] = element_ - 1;
        ++used_;
        sides_->reset(*route_->depthForm());
    }
    return doc_->StartObject();
}

bool PushTextReader::EndObject(SizeType members) {
    --depth_;
    if (capturing()) return true;
    if (depth_ == kDataDepth - 1) sides_ = nullptr;  // the data object is complete
    return doc_->EndObject(members);
}

bool PushTextReader::StartArray() {
    if (++depth_ > kMaxPushDepth) return false;
    if (capturing()) return openInSide(true);
    const Next next = containerBegins();
    if (depth_ == 1) rootIsArray_ = true;
    if (next == Next::Side && depth_ == kSideDepth) {
        side_ = namedSide_;
        sides_->beginSide(*side_);
        // The rows that are plain are read here, straight from the text; the parser goes on
        // where the scan stopped.
        const char* next = sides_->scanRows(stream_->src_, *side_, false);
        if (!next) return false;
        stream_->src_ = const_cast<char*>(next);
    }
    return doc_->StartArray();
}

bool PushTextReader::EndArray(SizeType elements) {
    const int closed = depth_--;
    if (!capturing()) return doc_->EndArray(elements);
    if (closed == kSideDepth) {
        // The document keeps the member, empty: its levels are in the capture.
        side_ = nullptr;
        return doc_->EndArray(0);
    }
    if (closed == kRowDepth) {
        sides_->endRow(*side_);
        const char* next = sides_->scanRows(stream_->src_, *side_, true);
        if (!next) return false;
        stream_->src_ = const_cast<char*>(next);
    }
    return true;
}

}  // namespace SIO
}  // namespace Velmor
