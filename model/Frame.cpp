#include "model/Frame.h"

#include "core/Exception.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Frame);

Frame::TemplateSlotLookup& Frame::templateSlotLookup() {
    static TemplateSlotLookup lookup;
    return lookup;
}

Frame::Frame(const std::string& name, CWindowWnd* w) : FrameNamedObject(name), window(w) {
    VELMOR_DCHECK_UI_THREAD();
    const int index = getFrameIndex();
    if (index < 0 || index >= kMaxFrames) throw OS::Exception();
    if (templateSlotLookup()) templateSlot = templateSlotLookup()(index);
}

void Frame::setCoinKey(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    if (key == coinKey) return;
    coinKey = key;
    coinChanged.notify(*this);
}

}  // namespace NData
}  // namespace Velmor
