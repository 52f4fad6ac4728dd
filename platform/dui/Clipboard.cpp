/*
 * Routes text to a provider's functions or to a local string, all held in one static state.
 */
#include "platform/dui/Clipboard.h"

namespace Velmor {
namespace Dui {

namespace {
struct State {
    std::wstring local;
    std::function<std::wstring()> get;
    std::function<void(const std::wstring&)> set;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

std::wstring Clipboard::text() { return state().get ? state().get() : state().local; }

void Clipboard::setText(const std::wstring& text) {
    if (state().set) {
        state().set(text);
    } else {
        state().local = text;
    }
}

// Each function is tested on its own: with only one given, the other direction stays on the local
// string.
void Clipboard::setProvider(std::function<std::wstring()> get, std::function<void(const std::wstring&)> set) {
    state().get = std::move(get);
    state().set = std::move(set);
}

}  // namespace Dui
}  // namespace Velmor
