/*
 * Checks a window's frame index on construction and announces changes of its coin.
 */
#include "model/Frame.h"

#include "core/Exception.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Frame);

Frame::Frame(const std::string& name, CWindowWnd* w, Chart::TemplateSlot* slot)
    : FrameNamedObject(name), window(w), templateSlot(slot) {
    VELMOR_DCHECK_UI_THREAD();
    const int index = getFrameIndex();
    if (index < 0 || index >= kMaxFrames) throw OS::Exception();
}

void Frame::setCoinKey(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    if (key == coinKey) return;
    coinKey = key;
    // Notified after the store, so listeners read the new key; the equality test above keeps
    // repeated keys silent.
    coinChanged.notify(*this);
}

}  // namespace NData
}  // namespace Velmor
