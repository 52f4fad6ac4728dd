/*
 * Keeps a strip of tool buttons in step with the chart manager's running mode. The constructor
 * fills the name tables and connects to the mode signal; InitWindow then looks up the buttons and
 * makes the colours. A click sets the running mode and highlights the button, while the signal
 * moves the highlight back to a pointer button when the mode returns to normal or cross.
 */
#include "chart/ui/UIChartToolsPanel.h"

#include "chart/CChartManager.h"
#include "chart/ui/PointerControls.h"

using Velmor::Chart::CChartManager;

namespace {

struct ToolsPanelButton {
    const wchar_t* name;
    int mode;
    int image;
};

// Name, running mode and icon index. The rows follow the icon order, not the mode order: "dl_tpsl"
// is mode 17 with icon 11, "dl_bpsl" mode 15 with icon 12. The names must match those in the skin.
const ToolsPanelButton kToolsPanelButtons[] = {
    {L"dl_n", 0, 0},    {L"dl_cc", 1, 1},     {L"dl_ssl", 6, 2},   {L"dl_sl", 7, 3},
    {L"dl_asl", 8, 4},  {L"dl_rsl", 9, 5},    {L"dl_hsl", 10, 6},  {L"dl_hrsl", 11, 7},
    {L"dl_hssl", 12, 8}, {L"dl_vsl", 13, 9},   {L"dl_p", 14, 10},   {L"dl_tpsl", 17, 11},
    {L"dl_bpsl", 15, 12}, {L"dl_bprsl", 16, 13}, {L"dl_fr", 4, 14},   {L"dl_ff", 5, 15},
};

}  // namespace

UIChartToolsPanel::UIChartToolsPanel() {
    for (const ToolsPanelButton& b : kToolsPanelButtons) {
        modeOfButton[b.name] = b.mode;
        imageOfButton[b.name] = b.image;
    }
    CChartManager::getInstance()->runningModeChanged.connect(this, [this](int mode) { onRunningModeChanged(mode); });
}

UIChartToolsPanel::~UIChartToolsPanel() = default;

// Icon 3 gives source '0,60,16,76': 16 pixels square, starting at 20 * 3, drawn 4 pixels inside
// the button.
std::wstring UIChartToolsPanel::iconImage(int i, bool pushed) {
    return std::wstring(L"file='") + (pushed ? L"tool_d_push.png" : L"tool_d_normal.png") + L"' source='0," +
           std::to_wstring(20 * i) + L",16," + std::to_wstring(20 * i + 16) + L"' dest='4,4,20,20'";
}

CControlUI* UIChartToolsPanel::CreateControl(LPCTSTR pstrClass) {
    if (CControlUI* c = createPointerControl(pstrClass)) return c;
    return WindowImplBase::CreateControl(pstrClass);
}

CButtonUI* UIChartToolsPanel::getButton(const std::wstring& name) const {
    auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : it->second;
}

void UIChartToolsPanel::InitWindow() {
    // A name the skin lacks gets no entry, so getButton answers null for it.
    for (const auto& b : modeOfButton)
        if (auto* button = static_cast<CButtonUI*>(m_PaintManager.FindControl(b.first.c_str())))
            buttons[b.first] = button;
    // The colours also mark the window as ready: until they exist, resetting, selecting and
    // hovering change nothing, even if the mode signal comes earlier.
    colours = std::make_unique<ToolButtonColours>();
    themeName = "dark";
}

void UIChartToolsPanel::resetButtons() {
    if (!colours) return;
    for (const auto& b : buttons) {
        b.second->SetBorderColor(colours->normal);
        b.second->SetBkColor(colours->normal);
        b.second->SetNormalImage(iconImage(imageOfButton[b.first], false).c_str());
    }
}

void UIChartToolsPanel::selectButton(const std::wstring& name) {
    // Resetting first leaves one highlight at most. A name without a button ends with none
    // highlighted and selectedButton unchanged.
    resetButtons();
    CButtonUI* button = getButton(name);
    if (!button || !colours) return;
    button->SetBorderColor(colours->selectedBorder);
    button->SetBkColor(colours->selectedBackground);
    button->SetNormalImage(iconImage(imageOfButton[name], true).c_str());
    selectedButton = name;
}

void UIChartToolsPanel::onRunningModeChanged(int mode) {
    // Drawing modes are passed over here; their highlight comes from the click in Notify, so only
    // on the strip that was clicked.
    if (mode == Velmor::Chart::kModeNormal)
        selectButton(L"dl_n");
    else if (mode == Velmor::Chart::kModeCross)
        selectButton(L"dl_cc");
}

void UIChartToolsPanel::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    const bool isToolButton = modeOfButton.count(name) != 0;
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER) {
        // The selected button is left out here and on leaving, or hovering would wipe its selected
        // background.
        if (isToolButton && name != selectedButton && colours) msg.pSender->SetBkColor(colours->hoverBackground);
    } else if (msg.sType == DUI_MSGTYPE_MOUSELEAVE) {
        if (isToolButton && name != selectedButton && colours) msg.pSender->SetBkColor(colours->normal);
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closebtn") {
            // Hidden only: the chart panel's "show_tools" stays as it is.
            ShowWindow(false, false);
        } else if (isToolButton) {
            // The count above ensures the name is in the map; indexing with an unknown name would
            // add it with mode 0.
            CChartManager::getInstance()->setRunningMode(modeOfButton[name]);
            selectButton(name);
        }
    }
}

void UIChartToolsPanel::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The object must have been made with `new`, and nothing may touch it after this.
    delete this;
}
