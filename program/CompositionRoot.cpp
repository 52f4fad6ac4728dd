#include "program/CompositionRoot.h"

#include "model/DataModel.h"
#include "rest/requests/TradingRecordDecoders.h"
#include "tasks/DataLayerStartup.h"

namespace Velmor {

namespace {

template <typename Part>
void putSteps(Part& part) {
    for (auto& [step, make] : part.steps()) NData::setDataModelStep(step, std::move(make));
}

}  // namespace

CompositionRoot::CompositionRoot() {
    TASK::installDataLayerSteps();
    putSteps(spotOrders_);
    putSteps(lending_);
    putSteps(futures_);
    putSteps(futuresOrders_);
    putSteps(push_);
    // The strategy managers are made on first use: they get their factories now.
    strategyOrders_.attachManagers();

    // The REST client decodes the records of the trading models with this one set.
    API::TradingRecordDecoders decoders;
    TASK::LendingWiring::putDecoders(decoders);
    TASK::StrategyOrderWiring::putDecoders(decoders);
    TASK::FuturesWiring::putDecoders(decoders);
    TASK::FuturesOrderWiring::putDecoders(decoders);
    API::setTradingRecordDecoders(decoders);
}

void CompositionRoot::connectServices() { push_.attachServices(); }

CompositionRoot::~CompositionRoot() = default;

}  // namespace Velmor
