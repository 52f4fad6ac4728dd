/*
 * Gives panes their common start: it keeps the owner and the paint manager, offers message hooks
 * that do nothing, and builds a layout file into the container on request.
 */
#include "app/controls/UIContainerExBase.h"

#include <cstdio>

UIContainerExBase::UIContainerExBase(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : owner(owner), builderCallback(owner), paintManager(paintManager) {}

UIContainerExBase::~UIContainerExBase() = default;

LRESULT UIContainerExBase::MessageHandler(UINT, WPARAM, LPARAM, bool&) { return 0; }

void UIContainerExBase::Notify(TNotifyUI&) {}

bool UIContainerExBase::buildLayout(LPCTSTR layoutFile) {
    if (initialised) return true;
    // Set before the build, so a layout that fails is not tried a second time.
    initialised = true;
    CDialogBuilder builder;
    if (builder.Create(layoutFile, STRINGorID(), builderCallback, paintManager, this)) return true;
    std::fprintf(stderr, "velmor: the pane layout %ls could not be built: %s\n", layoutFile,
                 builder.GetLastErrorMessage().c_str());
    return false;
}
