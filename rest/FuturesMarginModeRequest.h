/*
 * Declares the mode switch as a request with a nested address builder and a reply type. The Url
 * takes the site and mode as two plain strings, with no parameter struct between.
 */
#pragma once
// Switches the margin mode: "1" cross, "2" fixed.
// Private POST "future/api/switchPosition.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesMarginModeResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesMarginModeResponse, ApiResponse)
public:

};

class FuturesMarginModeRequest : public PrivateRequestKind<FuturesMarginModeRequest, FuturesMarginModeResponse> {
    VELMOR_CLASS_ID(FuturesMarginModeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        // Both arguments are strings, so swapping them still compiles; the site comes first and
        // the mode second.
        explicit Url(const std::string& site, const std::string& direction);
        static std::shared_ptr<API::Url> create(const std::string& site, const std::string& direction);
    };

    explicit FuturesMarginModeRequest(std::shared_ptr<NData::Account> account);

    // Works as the POST selector and has to match the endpoint named above.
    int getMethod() const override { return 1; }
    // Forwards to decode, which is static and needs no account or request object.
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesMarginModeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
