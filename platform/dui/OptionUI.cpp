/*
 * A button that also holds a selected state, either alone as a toggle or in a named group where
 * choosing one clears the others. Group membership is kept by the paint manager, so the option has
 * to join and leave as its manager or group name changes. Activation ends in Selected, which
 * updates the flag and the button state together, clears the siblings and then notifies. Painting
 * reads the flag to choose between its own look and that of the button.
 */
#include "platform/dui/OptionUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <cwchar>

using namespace Velmor::Dui;

COptionUI::~COptionUI() {
    // The group list holds plain pointers, so the option must leave it before it is gone.
    if (!m_sGroupName.empty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName.c_str(), this);
}

LPCTSTR COptionUI::GetClass() const { return _T("OptionUI"); }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Option"))) return this;
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Leaving has to come before the base call, while m_pManager is still the old manager; joining
    // comes after it, when the new one is in place.
    if (m_pManager && m_pManager != pManager && !m_sGroupName.empty())
        m_pManager->RemoveOptionGroup(m_sGroupName.c_str(), this);
    bool joined = pManager && pManager != m_pManager;
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (joined && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName.c_str(), this);
}

LPCTSTR COptionUI::GetGroup() const { return m_sGroupName.c_str(); }

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    CDuiString group = pStrGroupName ? pStrGroupName : L"";
    if (group == m_sGroupName) return;
    // The old name is needed to leave the old group, so this precedes the assignment.
    if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName.c_str(), this);
    m_sGroupName = group;
    if (m_pManager && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName.c_str(), this);
    Selected(m_bSelected);
}

bool COptionUI::IsSelected() const { return m_bSelected; }

void COptionUI::Selected(bool bSelected) {
    // Setting the same state again neither repaints nor notifies.
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    if (m_bSelected) {
        m_uButtonState |= UISTATE_SELECTED;
    } else {
        m_uButtonState &= ~UISTATE_SELECTED;
    }
    Invalidate();
    // Without a manager only the option's own state changes: there is no group to clear and nobody
    // to notify.
    if (!m_pManager) return;
    if (!m_sGroupName.empty()) {
        if (!m_bSelected) return;  // a grouped option reports only being chosen
        const std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroupName.c_str());
        if (group) {
            // Copy: clearing a sibling must not disturb the walk.
            std::vector<CControlUI*> siblings = *group;
            for (CControlUI* c : siblings) {
                if (c == this) continue;
                auto* option = static_cast<COptionUI*>(c);
                if (option->m_bSelected) {
                    // Siblings are changed directly and not through Selected, so they send
                    // nothing; one choice gives one notification, from the option chosen.
                    option->m_bSelected = false;
                    option->m_uButtonState &= ~UISTATE_SELECTED;
                    option->Invalidate();
                }
            }
        }
    }
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.empty()) {
        // Activating a grouped option that is already chosen changes nothing, so a click cannot
        // leave its group without a choice.
        Selected(true);
    } else {
        Selected(!m_bSelected);
    }
    return true;
}

void COptionUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Masks with the selected bit alone: every other state bit is dropped on disabling, and a
    // selected option stays selected.
    if (!IsEnabled()) m_uButtonState &= UISTATE_SELECTED;
}

LPCTSTR COptionUI::GetSelectedImage() const { return m_sSelectedImage.c_str(); }

void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
    m_sSelectedImage = pStrImage ? pStrImage : L"";
    Invalidate();
}

void COptionUI::SetSelectedTextColor(DWORD dwTextColor) {
    m_dwSelectedTextColor = dwTextColor;
    Invalidate();
}
DWORD COptionUI::GetSelectedTextColor() const { return m_dwSelectedTextColor; }

void COptionUI::SetSelectedBkColor(DWORD dwBkColor) {
    m_dwSelectedBkColor = dwBkColor;
    Invalidate();
}
DWORD COptionUI::GetSelectedBkColor() const { return m_dwSelectedBkColor; }

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    DWORD color;
    bool b;
    if (is(L"group")) {
        SetGroup(pstrValue);
    } else if (is(L"selected")) {
        if (!parseBool(pstrValue, &b)) return reportBadValue(GetClass(), pstrName, pstrValue, "true or false");
        Selected(b);
    } else if (is(L"selectedimage")) {
        SetImageAttribute(pstrName, pstrValue, &m_sSelectedImage);
    } else if (is(L"selectedtextcolor") || is(L"selectedbkcolor")) {
        if (!parseColor(pstrValue, &color)) return reportBadValue(GetClass(), pstrName, pstrValue, "#AARRGGBB");
        if (is(L"selectedtextcolor")) SetSelectedTextColor(color);
        if (is(L"selectedbkcolor")) SetSelectedBkColor(color);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        // The top byte is the alpha: 0x00FFFFFF counts as no colour, while 0xFFFFFFFF is painted.
        // The colour goes first so that the image lies over it.
        if (m_dwSelectedBkColor >> 24) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
        if (!m_sSelectedImage.empty() && DrawImage(hDC, m_sSelectedImage.c_str())) return;
        // With a colour but no drawn image, the colour alone is the selected look, and the
        // button's status images would cover it.
        if (m_dwSelectedBkColor >> 24) return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    // A colour of 0 means none was set, so the text is then painted as on a plain button, as it is
    // for a disabled option.
    if (m_bSelected && m_dwSelectedTextColor && IsEnabled()) {
        DrawLabelText(hDC, m_sText, m_dwSelectedTextColor);
        return;
    }
    CButtonUI::PaintText(hDC);
}
