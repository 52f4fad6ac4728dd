#pragma once
// The left column of the trade panel: one navigation tree per kind of market ("cn" and "com"
// spot, "futures"), each made the first time the frame's coin needs it and kept for the
// container's life, the one that fits the frame's coin shown. While no account is current, or
// the frame has no coin, the shown tree stays as it is. While hidden the container ignores
// coin changes; shown again, it catches up at once.
//
// Threading: UI thread only.

#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/HashMap.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"

class UITradeTreeContainer : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    using TradeTreeMap = Velmor::Util::HashMap<std::string, OWindowImplBase*>;

    explicit UITradeTreeContainer(const std::string& frameName);

    // The tree for a coin (its site's, or the futures tree for a contract), made on first need.
    OWindowImplBase* getTree(const std::string& coinKey, const std::string& frameName);
    OWindowImplBase* getCurrentTree() const { return currentTree; }
    const TradeTreeMap& getTrees() const { return trees; }

    void InitWindow() override;

protected:
    ~UITradeTreeContainer() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUITradeTreeContainer"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onFrameChanged();
    void fillWithTree();

    TradeTreeMap trees;
    OWindowImplBase* currentTree = nullptr;
    std::shared_ptr<Velmor::NData::Frame> frame;
    Velmor::NData::Frame::FrameCallback frameCallback;
};
