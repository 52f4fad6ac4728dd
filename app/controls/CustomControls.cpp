/*
 * Turns a layout's class name into a new control by searching a constant table of names and
 * factory functions from the top. Supporting another class takes one more row there.
 */
#include "app/controls/CustomControls.h"

#include <cwctype>
#include <functional>

#include "app/controls/CButtonUIEx.h"
#include "app/controls/CComboUIEx.h"
#include "app/controls/CEditUIEx.h"
#include "app/controls/CGifUI.h"
#include "app/controls/CHoriUIEx.h"
#include "app/controls/CLabelUIEx.h"
#include "app/controls/CListContainerElementUIEx.h"
#include "app/controls/CListUIEx.h"
#include "app/controls/CSliderUIEx.h"
#include "platform/dui/ListUI.h"

namespace {

// The loop stops where the shorter name ends, and the last comparison holds only if both ended
// together, so "VQList" does not match "VQListEx".
bool sameName(LPCTSTR a, LPCTSTR b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

struct Entry {
    LPCTSTR name;
    CControlUI* (*make)();
};

// Each instantiation is a plain function of the one type that Entry stores, so T must derive from
// CControlUI and be constructible without arguments.
template <class T>
CControlUI* make() {
    return new T;
}

// In the order the names are compared.
const Entry kControls[] = {
    {L"VQList", make<CListUI>},
    {L"VQListEx", make<CListUIEx>},
    {L"VQListContainerElementEx", make<CListContainerElementUIEx>},
    {L"SliderEx", make<CSliderUIEx>},
    {L"VQButton", make<CButtonUIEx>},
    {L"VQOption", make<COptionUIEx>},
    {L"CGifUI", make<CGifUI>},
    {L"EditEx", make<CEditUIEx>},
    {L"LabelEx", make<CLabelUIEx>},
    {L"ButtonEx", make<CButtonUIEx>},
    {L"ComboEx", make<CComboUIEx>},
    {L"VQHorizontalLayout", make<CHoriUIEx>},
};

}  // namespace

CControlUI* createCustomControl(LPCTSTR className) {
    if (!className) return nullptr;
    for (const Entry& e : kControls)
        if (sameName(className, e.name)) return e.make();
    return nullptr;
}
