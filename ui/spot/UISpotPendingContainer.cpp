#include "ui/spot/UISpotPendingContainer.h"

#include "ui/spot/UISpotOrderIcebergList.h"
#include "ui/spot/UISpotOrderOcoList.h"
#include "ui/spot/UISpotOrderPendingList.h"
#include "ui/spot/UISpotOrderTWAPList.h"
#include "ui/spot/UISpotOrderTrailList.h"
#include "ui/spot/UISpotOrderTriggerList.h"

UISpotPendingContainer::UISpotPendingContainer(const std::string& frameName)
    : UIOrderTabContainer(frameName, kOrderKindLimit, kOrderKindTrigger, kOrderKindLimit,
                          {{L"normal", kOrderKindLimit},
                           {L"icebery", kOrderKindIceberg},
                           {L"trail", kOrderKindTrail},
                           {L"twap", kOrderKindTWAP},
                           {L"oco", kOrderKindOco},
                           {L"trigger", kOrderKindTrigger}}) {}

OWindowImplBase* UISpotPendingContainer::makePane(int kind, std::wstring& windowName) {
    const std::string frameName = getFirstNamePart();
    switch (kind) {
        case kOrderKindLimit: windowName = L"UISpotOrderPendingList"; return new UISpotOrderPendingList(frameName);
        case kOrderKindIceberg: windowName = L"UISpotOrderIcebergPendingList"; return new UISpotOrderIcebergPendingList(frameName);
        case kOrderKindTrail: windowName = L"UISpotOrderTrailPendingList"; return new UISpotOrderTrailPendingList(frameName);
        case kOrderKindTWAP: windowName = L"UISpotOrderTWAPPendingList"; return new UISpotOrderTWAPPendingList(frameName);
        case kOrderKindOco: windowName = L"UISpotOrderOcoPendingList"; return new UISpotOrderOcoPendingList(frameName);
        case kOrderKindTrigger: windowName = L"UISpotOrderTriggerPendingList"; return new UISpotOrderTriggerPendingList(frameName);
        default: return nullptr;
    }
}
