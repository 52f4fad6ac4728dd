/*
 * Declares the margin withdrawal with its address builder and reply type. Url::create needs the
 * complete FuturesFixedBondParam, while the request constructor needs the account, so the two
 * objects can be made independently.
 */
#pragma once
// Takes margin from a fixed-margin position.
// Private POST "future/api/subtractFixedBond.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// Has no field for the remaining margin; after a success the position has to be queried again to
// see it.
class FuturesSubFixedBondResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesSubFixedBondResponse, ApiResponse)
public:

};

class FuturesSubFixedBondRequest : public PrivateRequestKind<FuturesSubFixedBondRequest, FuturesSubFixedBondResponse> {
    VELMOR_CLASS_ID(FuturesSubFixedBondRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesFixedBondParam& p);
        static std::shared_ptr<API::Url> create(const FuturesFixedBondParam& p);
    };

    // explicit prevents a bare account pointer from silently turning into a request.
    explicit FuturesSubFixedBondRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesSubFixedBondResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
