#include "rest/requests/Json.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "rest/requests/FlatElementScanner.h"

namespace Velmor {
namespace API {
namespace Json {

void parse(rapidjson::Document& doc, const std::string& body) {
    // Parse as NUL-terminated text: a reply is text, so anything after a NUL byte is not part
    // of it. Iterative parsing: a deeply nested reply must not exhaust the pool thread's stack.
    // The parse result is deliberately not examined (see the header).
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str());
    if (doc.HasParseError()) doc.SetNull();
}

void parseInPlace(rapidjson::Document& doc, std::string& body) {
    // As parse: up to the first NUL byte, iteratively, a failure leaves a null document.
    doc.ParseInsitu<rapidjson::kParseIterativeFlag>(&body[0]);
    if (doc.HasParseError()) doc.SetNull();
}

namespace {

// The parser's events: forwarded to the document, except those of the one record array,
// which go to the record reader. It also bounds the nesting, since the parse it serves
// recurses (the recursive parser is a good deal quicker than the iterative one).
class RecordArraySplitter {
public:
    using SizeType = rapidjson::SizeType;

    RecordArraySplitter(rapidjson::Document& doc, rapidjson::InsituStringStream& stream, const char* member,
                        RecordArrayReader& reader)
        : doc_(doc), stream_(&stream), member_(member), memberLength_(std::strlen(member)), reader_(reader) {}

    bool captured() const { return captured_; }

    bool Null() { return capturing() ? scalar(Value()) : (pending_ = false, doc_.Null()); }
    bool Bool(bool b) { return capturing() ? scalar(Value(b)) : (pending_ = false, doc_.Bool(b)); }
    bool Int(int i) { return capturing() ? scalar(Value(i)) : (pending_ = false, doc_.Int(i)); }
    bool Uint(unsigned i) { return capturing() ? scalar(Value(i)) : (pending_ = false, doc_.Uint(i)); }
    bool Int64(int64_t i) { return capturing() ? scalar(Value(i)) : (pending_ = false, doc_.Int64(i)); }
    bool Uint64(uint64_t i) { return capturing() ? scalar(Value(i)) : (pending_ = false, doc_.Uint64(i)); }
    bool Double(double d) { return capturing() ? scalar(Value(d)) : (pending_ = false, doc_.Double(d)); }
    bool String(const char* s, SizeType n, bool copy) {
        if (capturing()) return scalar(Value(rapidjson::StringRef(s, n)));
        pending_ = false;
        return doc_.String(s, n, copy);
    }
    // Only with the numbers-as-texts flag, which this parse does not set.
    bool RawNumber(const char* s, SizeType n, bool copy) { return String(s, n, copy); }

    bool Key(const char* s, SizeType n, bool copy) {
        if (!capturing()) {
            // Only the root's first member of that name is the array a lookup would find.
            if (depth_ == 1 && !memberSeen_ && n == memberLength_ && std::memcmp(s, member_, n) == 0) {
                memberSeen_ = true;
                pending_ = true;
            }
            return doc_.Key(s, n, copy);
        }
        if (depth_ == arrayDepth_ + 1) key_ = std::string_view(s, n);
        return true;
    }

    bool StartObject() {
        if (++depth_ > kMaxStreamedDepth) return false;
        pending_ = false;
        if (!capturing()) return doc_.StartObject();
        if (depth_ == arrayDepth_ + 1) {
            reader_.beginElement(true);
            inObject_ = true;
        }
        return true;
    }
    bool EndObject(SizeType members) {
        --depth_;
        if (!capturing()) return doc_.EndObject(members);
        if (depth_ == arrayDepth_) inObject_ = false;
        return true;
    }

    bool StartArray() {
        if (++depth_ > kMaxStreamedDepth) return false;
        if (pending_) {
            pending_ = false;
            captured_ = true;
            arrayDepth_ = depth_;
            if (!doc_.StartArray()) return false;
            // The record array begins: its plain elements are read here, quicker than the
            // parser reads them, and it goes on from the first one that is not.
            char* resume = scanFlatElements(stream_->src_, *this);
            if (!resume) return false;
            stream_->src_ = resume;
            return true;
        }
        if (!capturing()) return doc_.StartArray();
        if (depth_ == arrayDepth_ + 1) {
            reader_.beginElement(false);
            inObject_ = false;
        }
        return true;
    }
    bool EndArray(SizeType elements) {
        if (depth_-- == arrayDepth_) {
            // The document keeps the member, empty: its records went to the reader.
            arrayDepth_ = 0;
            return doc_.EndArray(0);
        }
        if (!capturing()) return doc_.EndArray(elements);
        return true;
    }

private:
    // Inside the record array (its elements and anything they hold).
    bool capturing() const { return arrayDepth_ != 0; }

    bool scalar(const Value& v) {
        if (depth_ == arrayDepth_) reader_.beginElement(false);
        else if (depth_ == arrayDepth_ + 1 && inObject_) reader_.member(key_, v);
        return true;
    }

    rapidjson::Document& doc_;
    rapidjson::InsituStringStream* stream_;  // the parser's, read on from where the quick reader stops
    const char* member_;
    size_t memberLength_;
    RecordArrayReader& reader_;
    int depth_ = 0;       // open objects and arrays
    int arrayDepth_ = 0;  // the depth of the record array while inside it, else 0
    bool memberSeen_ = false;
    bool pending_ = false;  // the next value is that of the first root member of that name
    bool captured_ = false;
    bool inObject_ = false;  // the current element is an object
    std::string_view key_;
};

}  // namespace

bool parseInPlace(rapidjson::Document& doc, std::string& body, const char* arrayMember, RecordArrayReader& reader) {
    // As parseInPlace above; the recursion is bounded by the splitter's depth check.
    rapidjson::InsituStringStream stream(&body[0]);
    RecordArraySplitter splitter(doc, stream, arrayMember, reader);
    bool parsed = false;
    auto generate = [&](rapidjson::Document& handler) {
        (void)handler;
        rapidjson::Reader parser;
        parsed = !parser.Parse<rapidjson::kParseInsituFlag>(stream, splitter).IsError();
        return parsed;
    };
    doc.Populate(generate);
    if (!parsed) {
        doc.SetNull();
        return false;
    }
    return splitter.captured();
}

void requireObject(const Value& root) {
    if (!root.IsObject()) throw std::runtime_error("the reply is not a JSON object");
}

const Value* find(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const Value* findObject(const Value& object, const char* name) {
    const Value* v = find(object, name);
    return v && v->IsObject() ? v : nullptr;
}

const Value* findArray(const Value& object, const char* name) {
    const Value* v = find(object, name);
    return v && v->IsArray() ? v : nullptr;
}

bool readInt(const Value& object, const char* name, int32_t& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsInt()) return false;
    out = v->GetInt();
    return true;
}

bool readInt64(const Value& object, const char* name, int64_t& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsInt64()) return false;
    out = v->GetInt64();
    return true;
}

bool readDouble(const Value& object, const char* name, double& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsNumber()) return false;
    out = v->GetDouble();
    return true;
}

bool readString(const Value& object, const char* name, std::string& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsString()) return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool readTrue(const Value& object, const char* name, bool& out) {
    const Value* v = find(object, name);
    if (!v) return false;
    out = v->IsTrue();
    return true;
}

}  // namespace Json
}  // namespace API
}  // namespace Velmor
