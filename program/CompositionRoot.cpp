#include "program/CompositionRoot.h"

#include "model/DataModel.h"
#include "rest/requests/TradingRecordDecoders.h"
#include "tasks/DataLayerStartup.h"

namespace Velmor {

CompositionRoot::CompositionRoot() {
    TASK::installDataLayerSteps();
    for (auto& [step, make] : lending_.steps()) NData::setDataModelStep(step, std::move(make));
    API::updateTradingRecordDecoders(&TASK::LendingWiring::putDecoders);
    strategyOrders_.attachManagers();
    API::updateTradingRecordDecoders(&TASK::StrategyOrderWiring::putDecoders);
    for (auto& [step, make] : futuresOrders_.steps()) NData::setDataModelStep(step, std::move(make));
    API::updateTradingRecordDecoders(&TASK::FuturesOrderWiring::putDecoders);
}

CompositionRoot::~CompositionRoot() = default;

}  // namespace Velmor
