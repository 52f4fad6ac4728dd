#pragma once
// The open futures positions of one coin.
// Private POST "future/api/holding.do".

#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"

namespace Velmor {
namespace API {

class FuturesPositionResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesPositionResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> positions;  // position list of the futures trading model
};

class FuturesPositionRequest
    : public PrivateRequestKind<FuturesPositionRequest, FuturesPositionResponse> {
    VELMOR_CLASS_ID(FuturesPositionRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    // coinName ("BTC" or "LTC") selects which rows of the reply become positions.
    FuturesPositionRequest(std::string coinName, std::shared_ptr<NData::Account> account);

    const std::string& getCoinName() const { return coinName; }

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    static std::shared_ptr<FuturesPositionResponse> decode(const std::string& body,
                                                           const std::string& coinName);

private:
    std::string coinName;
};

}  // namespace API
}  // namespace Velmor
