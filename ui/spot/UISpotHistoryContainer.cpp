/*
 * Gives UIOrderTabContainer its tabs, its kind range and the factory for its history lists. The
 * base does the switching and calls makePane with a kind already passed through paneKindOf, so the
 * market kind arrives as the limit kind.
 */
#include "ui/spot/UISpotHistoryContainer.h"

#include "ui/spot/UISpotOrderHistoryList.h"
#include "ui/spot/UISpotOrderIcebergList.h"
#include "ui/spot/UISpotOrderOcoList.h"
#include "ui/spot/UISpotOrderTWAPList.h"
#include "ui/spot/UISpotOrderTrailList.h"
#include "ui/spot/UISpotOrderTriggerList.h"

// The range is compared by number, so a kind is accepted here only if its value lies from
// ORDER_KIND_LIMIT to ORDER_KIND_TRIGGER.
UISpotHistoryContainer::UISpotHistoryContainer(const std::string& frameName)
    : UIOrderTabContainer(frameName, ORDER_KIND_LIMIT, ORDER_KIND_TRIGGER, ORDER_KIND_LIMIT,
                          {{L"normal", ORDER_KIND_LIMIT},
                           {L"icebery", ORDER_KIND_ICEBERG},
                           {L"trail", ORDER_KIND_TRAIL},
                           {L"twap", ORDER_KIND_TWAP},
                           {L"trigger", ORDER_KIND_TRIGGER},
                           {L"oco", ORDER_KIND_OCO}}) {}

OWindowImplBase* UISpotHistoryContainer::makePane(int kind, std::wstring& windowName) {
    // Each list gets the container's own frame name, so they all belong to the same frame.
    const std::string frameName = getFirstNamePart();
    switch (kind) {
        case ORDER_KIND_LIMIT: windowName = L"UISpotOrderHistoryList"; return new UISpotOrderHistoryList(frameName);
        case ORDER_KIND_ICEBERG: windowName = L"UISpotOrderIcebergHistoryList"; return new UISpotOrderIcebergHistoryList(frameName);
        case ORDER_KIND_TRAIL: windowName = L"UISpotOrderTrailHistoryList"; return new UISpotOrderTrailHistoryList(frameName);
        case ORDER_KIND_TWAP: windowName = L"UISpotOrderTWAPHistoryList"; return new UISpotOrderTWAPHistoryList(frameName);
        case ORDER_KIND_OCO: windowName = L"UISpotOrderOcoHistoryList"; return new UISpotOrderOcoHistoryList(frameName);
        case ORDER_KIND_TRIGGER: windowName = L"UISpotOrderTriggerHistoryList"; return new UISpotOrderTriggerHistoryList(frameName);
        // A null return makes getPane throw, so a kind added to the range needs a case here.
        default: return nullptr;
    }
}
