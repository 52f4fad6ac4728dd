/*
 * Drives the loopback exchange for the network tests and gives them small file helpers. Served
 * files and scripted answers are written as JSON by hand and sent through the control call of
 * SimEnvironment::sim(), whose reply to rest/requests is parsed back into SeenRequest records. The
 * exchange holds the state, not this code, so what one test serves or scripts is there for the
 * next unless resetSim() is called between them.
 */
#include "tests/support/NetTestSupport.h"

#include <dirent.h>
#include <rapidjson/document.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/win32/win32.h"
#include "tests/support/SimEnvironment.h"

namespace Velmor {
namespace Testing {

// Never waits: it ends at the first moment the queue is empty. Messages posted by the handlers it
// dispatches are run too, so a handler that always posts again would keep it from returning.
void drainLoop() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Names come without the folder and in readdir's order, which is not sorted. A folder that cannot
// be opened gives an empty list, and an empty prefix also matches "." and "..".
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) out.push_back(e->d_name);
        ::closedir(d);
    }
    return out;
}

std::string freshFolder(const std::string& name) {
    // VELMOR_HOME must be set, since a std::string cannot be built from null. mkdtemp then writes
    // the unique name over the X's in place.
    std::string tmpl = std::string(std::getenv("VELMOR_HOME")) + "/" + name + "-XXXXXX";
    if (!::mkdtemp(&tmpl[0])) ADD_FAILURE() << "mkdtemp";
    return tmpl;
}

std::string simUrl(const std::string& path, const std::string& host) {
    return SimEnvironment::sim().url(host) + "/" + path;
}

namespace {
std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string base64(const std::string& bytes) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
    }
    // One byte left over: "M" (0x4D) gives the indices 19 and 16, then padding, so "TQ==".
    if (i + 1 == bytes.size()) {
        const unsigned v = uint8_t(bytes[i]) << 16;
        out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
    }
    return out;
}

std::string member(const rapidjson::Value& v, const char* name) {
    auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
}  // namespace

void serveFile(const std::string& path, const std::string& bytes) {
    SimEnvironment::sim().control("rest/file", "{\"path\":" + jsonText(path) + ",\"base64\":\"" + base64(bytes) + "\"}");
}

void script(const std::string& path, const std::string& fieldsJson) {
    std::string body = "{\"path\":" + jsonText(path);
    // Drops the outer braces of the fields to join them to the path: {"close":true} for path "a"
    // becomes {"path":"a","close":true}. Just "{}" adds nothing, not even the comma.
    if (fieldsJson.size() > 2) body += "," + fieldsJson.substr(1, fieldsJson.size() - 2);
    SimEnvironment::sim().control("rest/script", body + "}");
}

void resetSim() { SimEnvironment::sim().control("rest/reset"); }

std::vector<SeenRequest> seenRequests() {
    std::vector<SeenRequest> out;
    rapidjson::Document doc;
    doc.Parse(SimEnvironment::sim().control("rest/requests").c_str());
    // A reply that does not parse leaves the document null, so it too gives an empty list.
    if (!doc.IsArray()) return out;
    for (const auto& v : doc.GetArray())
        out.push_back(
            {member(v, "method"), member(v, "path"), member(v, "cookie"), member(v, "referer"), member(v, "body")});
    return out;
}

}  // namespace Testing
}  // namespace Velmor
