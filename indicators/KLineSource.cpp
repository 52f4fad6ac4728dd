/*
 * Keeps one non-owning pointer, which installModel replaces without deleting the former source and
 * model() hands out.
 */
#include "indicators/KLineSource.h"

namespace Velmor {
namespace NData {

namespace {
KLineSource* installed = nullptr;
}

KLineSource* KLineSource::model() { return installed; }
void KLineSource::installModel(KLineSource* source) { installed = source; }

}  // namespace NData
}  // namespace Velmor
