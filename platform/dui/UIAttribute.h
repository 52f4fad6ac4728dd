#pragma once
// Parsing of attribute values (numbers, rectangles, sizes, colours, booleans) and the
// reporting of bad ones. Layout files are outside input: a value that does not parse, or an
// attribute no control knows, is reported, never guessed at. While a layout is being built
// the builder collects the reports (with file and line); at other times they go to the debug
// log.
//
// Threads: UI thread only (the report sink is per thread).

#include "platform/dui/UIDefs.h"

#include <functional>
#include <string>

namespace Velmor {
namespace Dui {

bool equalsNoCase(LPCTSTR a, LPCTSTR b);
std::wstring toLower(const std::wstring& s);

// "12", "-3": a whole decimal number, with nothing else.
bool parseInt(LPCTSTR text, int* out);
// "l,t,r,b" (four integers).
bool parseRect(LPCTSTR text, RECT* out);
// "w,h" (two integers).
bool parseSize(LPCTSTR text, SIZE* out);
// "#AARRGGBB", or "#RRGGBB" as opaque.
bool parseColor(LPCTSTR text, DWORD* out);
// "true" or "false".
bool parseBool(LPCTSTR text, bool* out);
// "left", "center" or "right" (horizontal), "top", "vcenter" or "bottom" (vertical): the
// DT_* style with that alignment in place of the old one.
bool parseAlign(LPCTSTR text, UINT* style);
bool parseVAlign(LPCTSTR text, UINT* style);

// Splits a default-attribute list such as `name="a" text='b'` into pairs; false when the
// text is malformed.
bool parseAttributeList(LPCTSTR text, const std::function<void(const std::wstring&, const std::wstring&)>& each);

// Reports an attribute that the control does not know, or whose value does not parse.
void reportUnknownAttribute(LPCTSTR controlClass, LPCTSTR name);
void reportBadValue(LPCTSTR controlClass, LPCTSTR name, LPCTSTR value, const char* expected);

// The builder installs a sink while it applies a layout's attributes.
class AttributeErrorScope {
public:
    explicit AttributeErrorScope(std::function<void(const std::string&)> sink);
    ~AttributeErrorScope();
    AttributeErrorScope(const AttributeErrorScope&) = delete;
    AttributeErrorScope& operator=(const AttributeErrorScope&) = delete;

private:
    std::function<void(const std::string&)> previous_;
};

// The library's debug log (stderr by default). Tests may capture it.
void debugLog(const std::string& line);
void setDebugLogSink(std::function<void(const std::string&)> sink);

// Wide text as UTF-8 for logs and file names (the platform layer's one encoder; decoding
// is Velmor::Platform::decodeUtf8).
std::string toUtf8(const std::wstring& text);

}  // namespace Dui
}  // namespace Velmor
