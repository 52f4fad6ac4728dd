/*
 * Hands out one process-wide step object, built on first use.
 */
#include "app/MainFrameStep.h"

#include "core/NoDestructor.h"

MainFrameStep& mainFrameStep() {
    static Velmor::OS::NoDestructor<MainFrameStep> step;
    return *step;
}
