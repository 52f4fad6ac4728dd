#include "app/MainFrameStep.h"

MainFrameStep& mainFrameStep() {
    static MainFrameStep* step = new MainFrameStep;
    return *step;
}
