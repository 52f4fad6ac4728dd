#pragma once
// What every list row does, whatever it is made of (one line of text, or a row of
// controls): its index and owner, its selected and hot states, "itemclick" and selection on
// a left press of the enabled row, arrow keys handed to the owner, and the selected or hot
// background. The row classes put this over the control they are built on.
//
// Threads: UI thread only.

#include "platform/dui/ListInfo.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

template <class TBase>
class CListItemT : public TBase, public IListItemUI {
public:
    UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }

    void SetVisible(bool bVisible = true) override {
        TBase::SetVisible(bVisible);
        // A hidden row cannot stay the owner's selection.
        if (!this->IsVisible() && m_bSelected) {
            m_bSelected = false;
            if (m_pOwner) m_pOwner->SelectItem(-1);
        }
    }

    void SetEnabled(bool bEnable = true) override {
        TBase::SetEnabled(bEnable);
        if (!this->IsEnabled()) m_uButtonState = 0;
    }

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }

    void SetOwner(CControlUI* pOwner) override {
        m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(_T("IListOwner"))) : nullptr;
    }

    bool IsSelected() const override { return m_bSelected; }

    bool Select(bool bSelect = true) override {
        if (!this->IsEnabled()) return false;
        if (bSelect == m_bSelected) return true;
        m_bSelected = bSelect;
        if (bSelect && m_pOwner) m_pOwner->SelectItem(m_iIndex);
        this->Invalidate();
        return true;
    }

    void DoEvent(TEventUI& event) override {
        if (this->ForwardIfMouseDisabled(event)) return;
        switch (event.Type) {
            case UIEVENT_BUTTONDOWN:
                if (this->IsEnabled()) {
                    if (this->m_pManager) this->m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
                    Select();
                    this->Invalidate();
                }
                return;
            case UIEVENT_MOUSEENTER:
            case UIEVENT_MOUSELEAVE:
                this->TrackHot(event, m_uButtonState);
                return;
            case UIEVENT_KEYDOWN:
                if (m_pOwner) {
                    m_pOwner->DoEvent(event);
                    return;
                }
                break;
            default:
                break;
        }
        TBase::DoEvent(event);
    }

    void PaintBkColor(HDC hDC) override {
        TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
        DWORD color = this->m_dwBackColor;
        if (info) {
            if (m_bSelected && info->dwSelectedBkColor) {
                color = info->dwSelectedBkColor;
            } else if ((m_uButtonState & UISTATE_HOT) && info->dwHotBkColor && this->IsEnabled()) {
                color = info->dwHotBkColor;
            } else if (!color) {
                color = info->dwBkColor;
            }
        }
        const RECT& item = this->m_rcItem;
        if (color >> 24) CRenderEngine::DrawColor(hDC, this->m_rcPaint, color);
        if (info && (info->dwLineColor >> 24))
            CRenderEngine::DrawColor(hDC, RECT{item.left, item.bottom - 1, item.right, item.bottom}, info->dwLineColor);
    }

protected:
    LPVOID ListItemInterface(LPCTSTR pstrName) {
        if (Velmor::Dui::equalsNoCase(pstrName, _T("ListItem"))) return static_cast<IListItemUI*>(this);
        return nullptr;
    }

    int m_iIndex = -1;
    IListOwnerUI* m_pOwner = nullptr;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
};
