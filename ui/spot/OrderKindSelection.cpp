#include "ui/spot/OrderKindSelection.h"

#include "platform/win32/ThreadCheck.h"

void OrderKindSelection::select(int kind) {
    VELMOR_DCHECK_UI_THREAD();
    kind_ = kind;
    listeners.notify(kind);
}

int OrderKindSelection::kindWithin(int first, int last, int fallback) {
    VELMOR_DCHECK_UI_THREAD();
    if (kind_ < first || kind_ > last) kind_ = fallback;
    return kind_;
}

OrderKindSelection* getOrderKindSelection() { return OrderKindSelection::getInstance(); }
