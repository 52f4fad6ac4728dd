#pragma once
// A container of order lists, one list pane per order kind under a 32-pixel strip of tab
// options, whose shown tab follows the global OrderKindSelection: choosing a tab stores its
// kind there and tells every follower (the order windows and the other containers), and a
// kind chosen elsewhere turns the container to that kind's tab. Each pane is made the first
// time its kind is needed and kept for the container's whole life; the old pane is hidden,
// the new one placed at once and shown one loop turn later (after its window was laid out).
//
// While hidden the container ignores kind changes; shown again, it catches up at once. A kind
// outside the container's range is first replaced by its default in OrderKindSelection,
// without telling anyone.
//
// Threading: UI thread only.

#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "core/Handler.h"
#include "core/HashMap.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/OrderKindSelection.h"

class UIOrderTabContainer : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    using PaneMap = Velmor::Util::HashMap<int, OWindowImplBase*>;
    static constexpr int kTabStripHeight = 32;

    // One tab: its option's name and the kind it stands for.
    struct Tab {
        const wchar_t* option;
        int kind;
    };

    // The pane of a kind, made (as a hidden child window) on first need.
    OWindowImplBase* getPane(int kind);
    OWindowImplBase* getCurrentPane() const { return currentPane; }
    const PaneMap& getPanes() const { return panes; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

protected:
    // frameName: the frame the panes follow. Kinds firstKind..lastKind belong here, defaultKind
    // stands in for any other; tabs name the options (a kind without its own tab shares the
    // pane and the tab of the kind paneKindOf gives it).
    UIOrderTabContainer(const std::string& frameName, int firstKind, int lastKind, int defaultKind,
                        std::vector<Tab> tabs);
    ~UIOrderTabContainer() override;

    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The pane of a kind, not yet a window (null: the kind has no pane), and the window name
    // it is created with.
    virtual OWindowImplBase* makePane(int kind, std::wstring& windowName) = 0;
    // The kind whose pane and tab a kind shares (the market kind shares the limit kind's).
    virtual int paneKindOf(int kind) const { return kind; }
    // Panes that exist from the start (the plain list of the open orders).
    virtual void makeFirstPanes() {}

    // The stored kind within this container's range.
    int currentKind();
    // Selects the kind's tab (none for a kind outside the range) and switches to its pane.
    void onOrderKindChanged(int kind);
    // The pane of the stored kind becomes the shown one.
    void showCurrentKind();
    // Places the shown pane under the tab strip.
    void layoutPane();

    std::shared_ptr<Velmor::NData::Frame> frame;
    PaneMap panes;
    OWindowImplBase* currentPane = nullptr;

private:
    const int firstKind;
    const int lastKind;
    const int defaultKind;
    std::vector<Tab> tabs;
    std::vector<COptionUI*> options;
    OrderKindSelection::Listeners::Callback kindCallback;
    // The deferred showing of a new pane; dies with the container.
    Velmor::OS::Handler showHandler;
};
