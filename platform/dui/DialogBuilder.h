#pragma once
// Builds a control tree from an XML layout of the skin (or from XML text). Tags are matched
// without regard to case; a tag the library does not know goes to the callback, and an
// element nobody can make is dropped with a debug-log line. Attributes are applied in
// document order, after the tag's default attributes.
//
// Layouts are outside input: a missing file, bad XML, an unknown attribute or a value that
// does not parse makes Create answer NULL, with an error naming the file and line
// (GetLastErrorMessage); nothing of a failed build is left behind.
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

#include <string>
#include <vector>

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    // xml: a file of the skin, or XML text when it starts with '<'. With pParent the built
    // controls are added to it. Answers the (first) root control, or NULL.
    CControlUI* Create(STRINGorID xml, STRINGorID type = STRINGorID(), IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);

    // "file:line: what" for each problem of the last Create, one per line.
    std::string GetLastErrorMessage() const;
    const std::vector<std::string>& GetErrors() const { return m_errors; }

    // Makes a control of the library for a tag name (case-insensitive); NULL if unknown.
    static CControlUI* CreateBuiltinControl(LPCTSTR pstrClass);

private:
    std::vector<std::string> m_errors;
};
