#include "program/CompositionRoot.h"

#include "model/DataModel.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {

namespace {

template <typename Part>
void putSteps(NData::DataModelSteps& steps, Part& part) {
    for (auto& [step, make] : part.steps()) steps.set(step, std::move(make));
}

}  // namespace

CompositionRoot::CompositionRoot() {
    putSteps(steps_, dataLayer_);
    dataLayer_.putReleases(steps_);
    // The chart manager goes first of the data layer's objects; template saves still on
    // their way are written before the key store's final commit.
    charts_.putReleases(steps_);
    putSteps(steps_, spotOrders_);
    putSteps(steps_, lending_);
    putSteps(steps_, futures_);
    putSteps(steps_, futuresOrders_);
    putSteps(steps_, push_);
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

CompositionRoot::~CompositionRoot() = default;

void CompositionRoot::startDataLayer() {
    NData::initializeDataModel(steps_);
    dataLayer_.attachModel();
    push_.attachServices();
    charts_.attachFrames();
}

}  // namespace Velmor
