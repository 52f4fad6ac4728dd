/*
 * Turns an XML layout, read through SkinArchive or given as text, into a tree of controls. Create
 * loads and parses the bytes, then Parser::run applies the settings of a Window root to the
 * manager and builds the remaining elements recursively. Problems are collected in m_errors with
 * file and line, so one pass can report several, and a single entry makes Create delete the roots
 * and return NULL. An element with no control class is only logged and dropped.
 */
#include "platform/dui/DialogBuilder.h"

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ScrollBarUI.h"
#include "platform/dui/SkinArchive.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/TextUI.h"
#include "platform/dui/UIAttribute.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win32/Utf8.h"

#include <pugixml.hpp>

#include <cstring>
#include <memory>

using namespace Velmor::Dui;
using Velmor::Platform::decodeUtf8;

namespace {

// Deeper nesting than this is refused: no layout needs it, and it would only serve to
// exhaust the stack.
const int kMaxDepth = 64;

// Works on one document. It keeps references to the source bytes and the error list, so both must
// outlive it.
class Parser {
public:
    Parser(std::string fileName, const std::vector<uint8_t>& source, IDialogBuilderCallback* callback,
           CPaintManagerUI* manager, std::vector<std::string>* errors)
        : m_file(std::move(fileName)), m_source(source), m_callback(callback), m_manager(manager), m_errors(errors) {}

    void error(const pugi::xml_node& node, const std::string& what) { errorAt(node.offset_debug(), what); }

    void errorAt(ptrdiff_t offset, const std::string& what) {
        m_errors->push_back(m_file + ":" + std::to_string(lineOf(offset)) + ": " + what);
    }

    // Counts newlines before a byte offset; a negative offset, meaning the position is unknown,
    // gives 0. In "<a>", newline, "<b/>", the name b is at offset 5 and the newline at 3, so the
    // result is 2.
    int lineOf(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        int line = 1;
        size_t end = std::min(m_source.size(), static_cast<size_t>(offset));
        for (size_t i = 0; i < end; ++i)
            if (m_source[i] == '\n') ++line;
        return line;
    }

    // Values are checked even without a manager, so a bad layout fails the same way when it is
    // built with none.
    void applyWindow(const pugi::xml_node& node) {
        for (pugi::xml_attribute a : node.attributes()) {
            std::string name = a.name();
            std::wstring value = decodeUtf8(a.value());
            SIZE sz;
            RECT rc;
            if (name == "size") {
                if (!parseSize(value.c_str(), &sz) || sz.cx < 0 || sz.cy < 0) {
                    error(node, "bad value '" + std::string(a.value()) + "' for size (expected w,h)");
                } else if (m_manager) {
                    m_manager->SetInitSize(sz.cx, sz.cy);
                }
            } else if (name == "caption") {
                if (!parseRect(value.c_str(), &rc)) {
                    error(node, "bad value '" + std::string(a.value()) + "' for caption (expected l,t,r,b)");
                } else if (m_manager) {
                    m_manager->SetCaptionRect(rc);
                }
            } else if (name == "mininfo") {
                if (!parseSize(value.c_str(), &sz)) {
                    error(node, "bad value '" + std::string(a.value()) + "' for mininfo (expected w,h)");
                } else if (m_manager) {
                    m_manager->SetMinInfo(sz.cx, sz.cy);
                }
            } else {
                error(node, "unknown attribute '" + name + "' on <Window>");
            }
        }
    }

    // The font reaches the manager only if every attribute is accepted, so a half-read one is not
    // registered. Omitted attributes keep the values below; a missing id is no error and merely
    // skips AddFont, which still lets a font serve as the default.
    void applyFont(const pugi::xml_node& node) {
        int id = -1, size = 12;
        bool bold = false, underline = false, italic = false, isDefault = false;
        std::wstring family = L"Tahoma";
        bool ok = true;
        for (pugi::xml_attribute a : node.attributes()) {
            std::string name = a.name();
            std::wstring value = decodeUtf8(a.value());
            bool parsed = true;
            if (name == "id") {
                parsed = parseInt(value.c_str(), &id) && id >= 0;
            } else if (name == "name") {
                family = value;
            } else if (name == "size") {
                // The size must lie in 1 to 200; 0 or 201 is reported as a bad value.
                parsed = parseInt(value.c_str(), &size) && size > 0 && size <= 200;
            } else if (name == "bold") {
                parsed = parseBool(value.c_str(), &bold);
            } else if (name == "underline") {
                parsed = parseBool(value.c_str(), &underline);
            } else if (name == "italic") {
                parsed = parseBool(value.c_str(), &italic);
            } else if (name == "default") {
                parsed = parseBool(value.c_str(), &isDefault);
            } else {
                error(node, "unknown attribute '" + name + "' on <Font>");
                ok = false;
                continue;
            }
            if (!parsed) {
                error(node, "bad value '" + std::string(a.value()) + "' for " + name + " on <Font>");
                ok = false;
            }
        }
        if (!ok || !m_manager) return;
        if (id >= 0) m_manager->AddFont(id, family.c_str(), size, bold, underline, italic);
        if (isDefault) m_manager->SetDefaultFont(family.c_str(), size, bold, underline, italic);
    }

    void applyDefault(const pugi::xml_node& node) {
        std::wstring name, value;
        for (pugi::xml_attribute a : node.attributes()) {
            if (std::strcmp(a.name(), "name") == 0) {
                name = decodeUtf8(a.value());
            } else if (std::strcmp(a.name(), "value") == 0) {
                value = decodeUtf8(a.value());
            } else {
                error(node, "unknown attribute '" + std::string(a.name()) + "' on <Default>");
            }
        }
        if (name.empty()) {
            error(node, "<Default> without name");
            return;
        }
        // A dry run with an empty callback: it checks only the syntax of the list. Unknown names
        // or bad values inside it show up later, when the list is applied to a control.
        if (!parseAttributeList(value.c_str(), [](const std::wstring&, const std::wstring&) {})) {
            error(node, "malformed attribute list in <Default>");
            return;
        }
        // Keys are lowercased to match the lookup in defaultsFor, and a repeated name replaces the
        // earlier list. The local copy makes defaults work without a manager too.
        m_defaults[toLower(name)] = value;
        if (m_manager) m_manager->AddDefaultAttributeList(name.c_str(), value.c_str());
    }

    // The document's own defaults win over the manager's. The pointer may refer into m_defaults,
    // so use it before that entry changes.
    LPCTSTR defaultsFor(const std::wstring& tag) const {
        auto it = m_defaults.find(toLower(tag));
        if (it != m_defaults.end()) return it->second.c_str();
        return m_manager ? m_manager->GetDefaultAttributeList(tag.c_str()) : nullptr;
    }

    // Builds the control of an element and its children; NULL when it is dropped or broken.
    CControlUI* build(const pugi::xml_node& node, int depth) {
        // Children of Window start at depth 1 and a bare root at 0, so depth 64 is still built and
        // 65 is an error that fails the layout.
        if (depth > kMaxDepth) {
            error(node, "layout nested too deeply");
            return nullptr;
        }
        std::wstring tag = decodeUtf8(node.name());
        CControlUI* control = CDialogBuilder::CreateBuiltinControl(tag.c_str());
        // The callback is asked only after the built-in classes, so it cannot replace a built-in
        // tag.
        if (!control && m_callback) control = m_callback->CreateControl(tag.c_str());
        if (!control) {
            // Logged instead of recorded as an error, so the rest of the layout still loads. The
            // children have not been built yet, so the whole subtree goes with the element.
            debugLog(m_file + ":" + std::to_string(lineOf(node.offset_debug())) + ": no control class for <" +
                     std::string(node.name()) + ">, element dropped");
            return nullptr;
        }
        // Owns the control until the end of the function, so an exception while building children
        // does not leak it.
        std::unique_ptr<CControlUI> owner(control);
        // Children first, as they are attached before the element's own attributes apply
        // (a hidden container hides children that are already there).
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            CControlUI* built = build(child, depth + 1);
            // The child was dropped or has already reported its error; carrying on lets its
            // siblings be built and checked too.
            if (!built) continue;
            // The cast from a void pointer does no adjustment, so GetInterface must return exactly
            // a CContainerUI pointer for this name.
            auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
            if (!container) {
                error(child, "<" + std::string(node.name()) + "> cannot hold <" + child.name() + ">");
                delete built;
                continue;
            }
            // A refused child still belongs to the builder and is deleted here.
            if (!container->Add(built)) {
                error(child, "<" + std::string(child.name()) + "> cannot be placed in <" + node.name() + ">");
                delete built;
            }
        }
        {
            // The callback files messages under this element's line. The children are finished by
            // now, each having used a scope of its own.
            AttributeErrorScope scope([this, &node](const std::string& what) { error(node, what); });
            // Defaults go first so that the element's own attributes override them: a default
            // height of 20 followed by height="30" ends at 30.
            if (LPCTSTR defaults = defaultsFor(tag)) control->ApplyAttributeList(defaults);
            for (pugi::xml_attribute a : node.attributes()) {
                std::wstring name = decodeUtf8(a.name());
                std::wstring value = decodeUtf8(a.value());
                control->SetAttribute(name.c_str(), value.c_str());
            }
        }
        return owner.release();
    }

    // Window is matched without regard to case; any other root is built as a control itself. The
    // returned pointers are owned by the caller.
    std::vector<CControlUI*> run(const pugi::xml_node& top) {
        std::vector<CControlUI*> roots;
        pugi::xml_node first = top;
        if (std::strcmp(top.name(), "Window") == 0 || equalsNoCase(decodeUtf8(top.name()).c_str(), L"Window")) {
            applyWindow(top);
            for (pugi::xml_node child : top.children()) {
                if (child.type() != pugi::node_element) continue;
                std::wstring tag = decodeUtf8(child.name());
                // Elements are handled in document order, so a Default affects only controls that
                // come after it in the same file.
                if (equalsNoCase(tag.c_str(), L"Font")) {
                    applyFont(child);
                } else if (equalsNoCase(tag.c_str(), L"Default")) {
                    applyDefault(child);
                } else if (CControlUI* c = build(child, 1)) {
                    roots.push_back(c);
                }
            }
        } else if (CControlUI* c = build(first, 0)) {
            roots.push_back(c);
        }
        return roots;
    }

private:
    std::string m_file;
    const std::vector<uint8_t>& m_source;
    IDialogBuilderCallback* m_callback;
    CPaintManagerUI* m_manager;
    std::vector<std::string>* m_errors;
    std::map<std::wstring, std::wstring> m_defaults;
};

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

// Joins the messages of the last Create with newlines, without one at the end; empty when there
// were none.
std::string CDialogBuilder::GetLastErrorMessage() const {
    std::string all;
    for (const std::string& e : m_errors) all += (all.empty() ? "" : "\n") + e;
    return all;
}

// Tags match without regard to case, so "button" and "Button" give the same class. The caller owns
// the new control; NULL means the tag is unknown, and build then tries the callback.
CControlUI* CDialogBuilder::CreateBuiltinControl(LPCTSTR c) {
    if (!c) return nullptr;
    auto is = [c](const wchar_t* n) { return equalsNoCase(c, n); };
    if (is(L"Control")) return new CControlUI;
    if (is(L"Container")) return new CContainerUI;
    if (is(L"HorizontalLayout")) return new CHorizontalLayoutUI;
    if (is(L"VerticalLayout")) return new CVerticalLayoutUI;
    if (is(L"TabLayout")) return new CTabLayoutUI;
    if (is(L"Label")) return new CLabelUI;
    if (is(L"Text")) return new CTextUI;
    if (is(L"Button")) return new CButtonUI;
    if (is(L"Option")) return new COptionUI;
    if (is(L"Edit")) return new CEditUI;
    if (is(L"Combo")) return new CComboUI;
    if (is(L"ListLabelElement")) return new CListLabelElementUI;
    if (is(L"Slider")) return new CSliderUI;
    if (is(L"List")) return new CListUI;
    if (is(L"ListHeader")) return new CListHeaderUI;
    if (is(L"ListHeaderItem")) return new CListHeaderItemUI;
    if (is(L"ListContainerElement")) return new CListContainerElementUI;
    if (is(L"ListTextElement")) return new CListTextElementUI;
    if (is(L"ScrollBar")) return new CScrollBarUI;
    return nullptr;
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, STRINGorID, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
    m_errors.clear();
    // IS_INTRESOURCE detects a number passed in place of a string pointer, which must not be read
    // as text.
    if (!xml.m_lpstr || IS_INTRESOURCE(xml.m_lpstr)) {
        m_errors.push_back("(layout): layouts are named by file");
        return nullptr;
    }
    std::wstring name(xml.m_lpstr);
    std::string fileName;
    std::vector<uint8_t> bytes;
    // Only the very first character decides: text with a space before its "<" is taken as a file
    // name.
    if (!name.empty() && name[0] == L'<') {
        fileName = "(xml text)";
        std::string utf8 = toUtf8(name);
        bytes.assign(utf8.begin(), utf8.end());
    } else {
        fileName = toUtf8(name);
        std::string why;
        if (!SkinArchive::load(name, &bytes, &why)) {
            m_errors.push_back(fileName + ":0: " + why);
            return nullptr;
        }
    }
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    Parser parser(fileName, bytes, pCallback, pManager, &m_errors);
    if (!result) {
        parser.errorAt(result.offset, std::string("bad XML: ") + result.description());
        return nullptr;
    }
    pugi::xml_node top = doc.document_element();
    if (!top) {
        m_errors.push_back(fileName + ":0: no root element");
        return nullptr;
    }
    std::vector<CControlUI*> roots = parser.run(top);
    // The list of roots can be empty without an error, for example when the only element has no
    // control class, so that case gets its own message.
    if (!m_errors.empty() || roots.empty()) {
        if (m_errors.empty()) m_errors.push_back(fileName + ":" + std::to_string(parser.lineOf(top.offset_debug())) +
                                                 ": no control in layout");
        for (CControlUI* c : roots) delete c;
        return nullptr;
    }
    if (pParent) {
        auto* container = static_cast<CContainerUI*>(pParent->GetInterface(L"Container"));
        if (!container) {
            m_errors.push_back(fileName + ":0: the parent cannot hold controls");
            for (CControlUI* c : roots) delete c;
            return nullptr;
        }
        for (CControlUI* c : roots) container->Add(c);
        return roots.front();
    }
    // Without a parent to hold them, only one control can be handed back: the first is the
    // layout's root, and the others would be owned by no one.
    for (size_t i = 1; i < roots.size(); ++i) delete roots[i];
    if (roots.size() > 1)
        debugLog(fileName + ":" + std::to_string(parser.lineOf(top.offset_debug())) + ": " +
                 std::to_string(roots.size() - 1) + " control(s) after the first root dropped: nothing holds them");
    return roots.front();
}
