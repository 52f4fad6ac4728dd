/*
 * Turns the exception in flight at a callback boundary into one stderr line and a count, or passes
 * it on unchanged in strict mode.
 */
#include "platform/win32/DispatchGuard.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

namespace Velmor {
namespace Platform {

namespace {
std::atomic<bool> g_strict{false};
std::atomic<uint64_t> g_dropped{0};

std::string demangle(const char* name) {
    int status = 0;
    // The result comes from malloc, hence the free below, which also accepts the null of a failed
    // call.
    char* s = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && s) ? s : name;
    std::free(s);
    return out;
}
}  // namespace

void setStrictDispatchExceptions(bool strict) { g_strict.store(strict); }
bool strictDispatchExceptions() { return g_strict.load(); }
uint64_t droppedDispatchExceptions() { return g_dropped.load(); }

void handleDispatchException(const char* where) {
    // Outside a catch block this would be null, which must not be rethrown.
    std::exception_ptr p = std::current_exception();
    if (g_strict.load()) std::rethrow_exception(p);
    std::string type = "unknown exception";
    std::string what;
    try {
        // Thrown again only to sort it by type; both handlers below end it here.
        std::rethrow_exception(p);
    } catch (const std::exception& e) {
        type = demangle(typeid(e).name());
        what = e.what();
    } catch (...) {
        // Covers types outside std::exception: a thrown int is reported as "int" with an empty
        // message.
        std::type_info* t = abi::__cxa_current_exception_type();
        if (t) type = demangle(t->name());
    }
    g_dropped.fetch_add(1);
    std::fprintf(stderr, "velmor: exception dropped at the %s boundary: %s: %s\n", where, type.c_str(),
                 what.c_str());
}

}  // namespace Platform
}  // namespace Velmor
