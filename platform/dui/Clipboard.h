#pragma once
// The text clipboard the edits cut, copy and paste with. By default it lives in the
// process (so paste sees only what this program copied); a display back end with a system
// clipboard can install itself with setProvider.
//
// Threads: UI thread only.

#include <functional>
#include <string>

namespace Velmor {
namespace Dui {

class Clipboard {
public:
    static std::wstring text();
    static void setText(const std::wstring& text);
    // Replaces the process-local clipboard (empty functions restore it).
    static void setProvider(std::function<std::wstring()> get, std::function<void(const std::wstring&)> set);
};

}  // namespace Dui
}  // namespace Velmor
