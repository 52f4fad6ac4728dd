#pragma once
// The program's composition root for a test process that starts the data layer as the
// program does: made on first use (before initializeDataModel) and kept until exit, so that
// the managers it wired keep their task factories and decoders while the process runs.

#include "program/CompositionRoot.h"

namespace Velmor {
namespace Testing {

inline CompositionRoot& compositionRoot() {
    static CompositionRoot root;
    return root;
}

}  // namespace Testing
}  // namespace Velmor
