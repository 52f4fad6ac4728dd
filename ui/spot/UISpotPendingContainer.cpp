/*
 * Pairs the tabs of the open-order view with order kinds and creates the list pane for a kind when
 * asked. Market orders have neither a tab nor a case here, because paneKindOf maps them to the
 * limit list.
 */
#include "ui/spot/UISpotPendingContainer.h"

#include "ui/spot/UISpotOrderIcebergList.h"
#include "ui/spot/UISpotOrderOcoList.h"
#include "ui/spot/UISpotOrderPendingList.h"
#include "ui/spot/UISpotOrderTWAPList.h"
#include "ui/spot/UISpotOrderTrailList.h"
#include "ui/spot/UISpotOrderTriggerList.h"

UISpotPendingContainer::UISpotPendingContainer(const std::string& frameName)
    : UIOrderTabContainer(frameName, ORDER_KIND_LIMIT, ORDER_KIND_TRIGGER, ORDER_KIND_LIMIT,
                          {{L"normal", ORDER_KIND_LIMIT},
                           {L"icebery", ORDER_KIND_ICEBERG},
                           {L"trail", ORDER_KIND_TRAIL},
                           {L"twap", ORDER_KIND_TWAP},
                           {L"oco", ORDER_KIND_OCO},
                           {L"trigger", ORDER_KIND_TRIGGER}}) {}

// Creates a new pane on each call and keeps no pointer to it, so the caller has to hold on to the
// result. windowName is set together with the pane; a kind without a list returns null and leaves
// it unchanged. The pane gets the container's own frame name, so both follow the same frame.
OWindowImplBase* UISpotPendingContainer::makePane(int kind, std::wstring& windowName) {
    const std::string frameName = getFirstNamePart();
    switch (kind) {
        case ORDER_KIND_LIMIT: windowName = L"UISpotOrderPendingList"; return new UISpotOrderPendingList(frameName);
        case ORDER_KIND_ICEBERG: windowName = L"UISpotOrderIcebergPendingList"; return new UISpotOrderIcebergPendingList(frameName);
        case ORDER_KIND_TRAIL: windowName = L"UISpotOrderTrailPendingList"; return new UISpotOrderTrailPendingList(frameName);
        case ORDER_KIND_TWAP: windowName = L"UISpotOrderTWAPPendingList"; return new UISpotOrderTWAPPendingList(frameName);
        case ORDER_KIND_OCO: windowName = L"UISpotOrderOcoPendingList"; return new UISpotOrderOcoPendingList(frameName);
        case ORDER_KIND_TRIGGER: windowName = L"UISpotOrderTriggerPendingList"; return new UISpotOrderTriggerPendingList(frameName);
        default: return nullptr;
    }
}
