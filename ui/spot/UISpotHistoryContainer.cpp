#include "ui/spot/UISpotHistoryContainer.h"

#include "ui/spot/UISpotOrderHistoryList.h"
#include "ui/spot/UISpotOrderIcebergList.h"
#include "ui/spot/UISpotOrderOcoList.h"
#include "ui/spot/UISpotOrderTWAPList.h"
#include "ui/spot/UISpotOrderTrailList.h"
#include "ui/spot/UISpotOrderTriggerList.h"

UISpotHistoryContainer::UISpotHistoryContainer(const std::string& frameName)
    : UIOrderTabContainer(frameName, kOrderKindLimit, kOrderKindTrigger, kOrderKindLimit,
                          {{L"normal", kOrderKindLimit},
                           {L"icebery", kOrderKindIceberg},
                           {L"trail", kOrderKindTrail},
                           {L"twap", kOrderKindTWAP},
                           {L"trigger", kOrderKindTrigger},
                           {L"oco", kOrderKindOco}}) {}

OWindowImplBase* UISpotHistoryContainer::makePane(int kind, std::wstring& windowName) {
    const std::string frameName = getFirstNamePart();
    switch (kind) {
        case kOrderKindLimit: windowName = L"UISpotOrderHistoryList"; return new UISpotOrderHistoryList(frameName);
        case kOrderKindIceberg: windowName = L"UISpotOrderIcebergHistoryList"; return new UISpotOrderIcebergHistoryList(frameName);
        case kOrderKindTrail: windowName = L"UISpotOrderTrailHistoryList"; return new UISpotOrderTrailHistoryList(frameName);
        case kOrderKindTWAP: windowName = L"UISpotOrderTWAPHistoryList"; return new UISpotOrderTWAPHistoryList(frameName);
        case kOrderKindOco: windowName = L"UISpotOrderOcoHistoryList"; return new UISpotOrderOcoHistoryList(frameName);
        case kOrderKindTrigger: windowName = L"UISpotOrderTriggerHistoryList"; return new UISpotOrderTriggerHistoryList(frameName);
        default: return nullptr;
    }
}
