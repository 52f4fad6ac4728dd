#pragma once
// The session cookies of one account or one request: the raw cookie lines libcurl exchanges
// (Netscape cookie-file layout, seven TAB-separated fields: domain, subdomains flag, path,
// secure flag, expiry, name, value) and a map from cookie name to value.
//
// Every Account owns one store and every REST request owns one of its own; a private request
// copies its account's store before it is sent, so the two are always distinct objects.
//
// Threading: no lock. A store is used by one thread at a time: an account's store on the UI
// thread; a request's store on the UI thread before execute, on the pool thread during the
// exchange and on the UI thread again after delivery.
//
// Secrets: the lines are session credentials. They are never written to disk or logs.

#include <memory>
#include <string>

#include "core/ArrayList.h"
#include "core/HashMap.h"
#include "core/Iterable.h"
#include "core/Object.h"

namespace Velmor {
namespace API {

class CookieStore : public OS::Object, public Util::Iterable<std::string> {
    VELMOR_CLASS_ID(CookieStore, OS::Object)
public:
    CookieStore() = default;

    // Keeps the whole line in the line list (duplicates too). When the line has exactly
    // seven TAB-separated fields (a trailing TAB gives an empty value field), the map gets
    // name -> value, replacing an earlier value of that name.
    void addCookieLine(const std::string& line);

    // The lines in the order they were added.
    std::shared_ptr<Util::Iterator<std::string>> iterator() override { return lines.iterator(); }

    // Replaces this store's map and lines by copies of `other`'s (nothing when it is this).
    void copyFrom(const CookieStore& other);

    Util::HashMap<std::string, std::string> cookies;
    Util::ArrayList<std::string> lines;
};

}  // namespace API
}  // namespace Velmor
