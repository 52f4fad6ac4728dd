/*
 * Declares the margin request and its reply. The position and amount travel in a
 * FuturesFixedBondParam given to Url, the account in the request's constructor.
 */
#pragma once
// Adds margin to a fixed-margin position.
// Private POST "future/api/addFixedBond.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// An ApiResponse without extra fields, kept as a type of its own for the class id and the request
// template.
class FuturesAddFixedBondResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesAddFixedBondResponse, ApiResponse)
public:

};

class FuturesAddFixedBondRequest : public PrivateRequestKind<FuturesAddFixedBondRequest, FuturesAddFixedBondResponse> {
    VELMOR_CLASS_ID(FuturesAddFixedBondRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesFixedBondParam& p);
        static std::shared_ptr<API::Url> create(const FuturesFixedBondParam& p);
    };

    explicit FuturesAddFixedBondRequest(std::shared_ptr<NData::Account> account);

    // 1 selects POST, as in the other private requests here.
    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesAddFixedBondResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
