/*
 * Keeps cookie lines and indexes them by name, finding name and value by counting TABs. Copying
 * replays the other store's lines, so the map is rebuilt from them.
 */
#include "model/CookieStore.h"

#include <vector>

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(CookieStore);

void CookieStore::addCookieLine(const std::string& line) {
    // Fields split at every TAB with empty fields kept.
    size_t fields = line.empty() ? 0 : 1;
    size_t nameStart = 0, valueStart = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\t') continue;
        ++fields;
        if (fields == 6) nameStart = i + 1;
        if (fields == 7) valueStart = i + 1;
    }
    if (fields == 7) {
        cookies.put(line.substr(nameStart, valueStart - 1 - nameStart), line.substr(valueStart));
    }
    lines.add(line);
}

void CookieStore::copyFrom(const CookieStore& other) {
    // Without this return, the clears below would empty the very list being copied.
    if (&other == this) return;
    cookies.clear();
    lines.clear();
    for (int i = 0; i < other.lines.size(); ++i) addCookieLine(other.lines.get(i));
}

}  // namespace API
}  // namespace Velmor
