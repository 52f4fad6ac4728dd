/*
 * Maps the pushed text to a mode number, which deliver() passes to setBondType for the account; a
 * null result is how decode tells deliver() to do nothing.
 */
#include "push/FuturesBondModelHandler.h"


#include "push/PushTargets.h"
#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(BondModeDecode);
VELMOR_DEFINE_CLASS_ID(FuturesBondModelHandler);

FuturesBondModelHandler::Result FuturesBondModelHandler::decode(const rapidjson::Value& payload) {
    if (!payload.IsString()) throw OS::Exception();
    const std::string text(payload.GetString(), payload.GetStringLength());
    // The whole text must match, so "01" is dropped quietly, while a payload that is not text
    // throws.
    if (text != "1" && text != "2") return nullptr;
    auto mode = std::make_shared<BondModeDecode>();
    mode->bondType = text == "1" ? 1 : 2;
    return mode;
}

void FuturesBondModelHandler::deliver(const Result& mode) {
    if (!mode) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    PushTargets& targets = PushTargets::get();
    if (account && targets.setBondType) targets.setBondType(mode->bondType, account);
}

}  // namespace SIO
}  // namespace Velmor
