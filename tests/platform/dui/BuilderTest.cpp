// Layout files: building from the archive and the folder, look-ups, and outside input that
// must give clear errors (file and line), never a crash.

#include "DuiFixture.h"

#include "platform/dui/SkinArchive.h"
#include "platform/dui/UIAttribute.h"
#include "platform/win32/Utf8.h"

#include <memory>

namespace {

// A program class the builder does not know.
class StarUI : public CLabelUI {
public:
    // Same class name as a plain label, so code that asks the control for its class cannot tell
    // the two apart; only the pointer's real type does.
    LPCTSTR GetClass() const override { return L"LabelUI"; }
    // Only the exact lower-case name "points" is kept here. Everything else goes on to the label,
    // so name='s' still works on a <STAR> element, and a name the label does not know is left for
    // the label to deal with.
    void SetAttribute(LPCTSTR name, LPCTSTR value) override {
        if (std::wstring(name) == L"points") {
            points = value;
            return;
        }
        CLabelUI::SetAttribute(name, value);
    }
    std::wstring points;
};

// Notes each tag it is asked for, in order and spelled as it arrived, before deciding whether to
// make it. The recorded list therefore shows both which tags reached the callback and which did
// not.
class Factory : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR cls) override {
        asked.push_back(cls);
        // Case is ignored, so <STAR> matches. The new control is handed over as a raw pointer and
        // the factory keeps none; null tells the builder that nobody makes this tag.
        if (Velmor::Dui::equalsNoCase(cls, L"Star")) return new StarUI;
        return nullptr;
    }
    std::vector<std::wstring> asked;
};

// Hands the builder XML text in place of a file name, so messages carry "(xml text)" where the
// file would stand. No manager or parent is passed, so the caller owns the returned root; a failed
// build gives null, with the reason left in the builder passed in.
std::unique_ptr<CControlUI> build(const std::wstring& xml, CDialogBuilder& builder, IDialogBuilderCallback* cb = nullptr) {
    return std::unique_ptr<CControlUI>(builder.Create(xml.c_str(), STRINGorID(), cb));
}

}  // namespace

TEST_F(DuiTest, GalleryBuildsFromTheArchiveAndFromTheFolder) {
    for (bool zip : {true, false}) {
        SCOPED_TRACE(zip ? "skin.zip" : "skin folder");
        if (zip) {
            CPaintManagerUI::SetResourceZip(L"skin.zip");
            // With a folder that does not exist, a pass can only succeed if the file really came
            // out of the archive.
            CPaintManagerUI::SetResourcePath(L"/nonexistent/skin");
        } else {
            // The archive name is static state left over from the first pass; clearing it makes
            // the folder the source.
            CPaintManagerUI::SetResourceZip(L"");
            const char* src = std::getenv("VELMOR_SOURCE_DIR");
            EXPECT_NE(src, nullptr);
            // A missing variable fails this pass and ends it here, before the null pointer could
            // be turned into a string.
            if (!src) continue;
            CPaintManagerUI::SetResourcePath((Velmor::Platform::decodeUtf8(src) + L"\\skin").c_str());
        }
        CPaintManagerUI pm;
        CDialogBuilder builder;
        // The upper-case name is deliberate: other tests open the same layout as gallery.xml, so
        // both sources must match names without regard to case. The root is declared after the
        // manager and is therefore destroyed before it.
        std::unique_ptr<CControlUI> root(builder.Create(L"GALLERY.xml", STRINGorID(), nullptr, &pm));
        EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage();
        if (!root) continue;
        EXPECT_EQ(pm.GetInitSize().cx, 640);
        EXPECT_EQ(pm.GetInitSize().cy, 480);
        EXPECT_EQ(pm.GetCaptionRect().bottom, 30);
        EXPECT_EQ(pm.GetFontInfo(1)->iSize, 14);
        EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
        EXPECT_EQ(pm.GetDefaultFontInfo()->iSize, 12);
        std::vector<uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(Velmor::Dui::SkinArchive::load(L"VQ_TRUE.PNG", &bytes, &why)) << why;
        // More than the eight bytes of a PNG signature, so there is content behind the header.
        EXPECT_GT(bytes.size(), 8u);
    }
}

TEST_F(DuiTest, LayoutErrorsNameFileAndLineAndLeaveNothingBehind) {
    // The expected text is searched for inside the message, so it may be just the beginning, as in
    // the image case, where only file, line and "bad value" are checked.
    struct Case {
        const char* what;
        std::string xml;
        std::string expect;
    };
    const Case cases[] = {
        {"bad XML", "<Window>\n<Label text='a'>\n</Window>", "bad.xml:3: bad XML"},
        {"unknown attribute", "<Window>\n  <VerticalLayout>\n    <Label colour='#FF000000'/>\n  </VerticalLayout>\n</Window>",
         "bad.xml:3: unknown attribute 'colour' on LabelUI"},
        {"bad colour", "<Window>\n<Label textcolor='red'/>\n</Window>", "bad.xml:2: bad value 'red' for attribute 'textcolor'"},
        {"bad rectangle", "<Window>\n<HorizontalLayout>\n<Button padding='1,2,3'/>\n</HorizontalLayout>\n</Window>",
         "bad.xml:3: bad value '1,2,3' for attribute 'padding'"},
        {"bad image text", "<Window>\n<Control bkimage=\"file='a.png' spin='2'\"/>\n</Window>", "bad.xml:2: bad value"},
        {"child of a leaf", "<Window>\n<Label>\n<Button/>\n</Label>\n</Window>", "bad.xml:3: <Label> cannot hold <Button>"},
        {"bad window size", "<Window size='wide'>\n<Control/>\n</Window>", "bad.xml:1: bad value 'wide' for size"},
        {"unknown window attribute", "<Window roundcorner='4,4'>\n<Control/>\n</Window>",
         "bad.xml:1: unknown attribute 'roundcorner' on <Window>"},
        {"no control", "<Window>\n<Font id='0' name='Tahoma' size='12'/>\n</Window>", "bad.xml:1: no control"},
    };
    CPaintManagerUI::SetResourceZip(L"");
    CPaintManagerUI::SetResourcePath(tempSkinFolder().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so the build must read the present content and not
        // an earlier one.
        writeSkinFile(L"bad.xml", c.xml);
        // A failed build returns null, which leaves the caller nothing to delete. Controls made
        // before the error was met must be freed by the builder, and comparing the live count
        // before and after shows it.
        int before = CControlUI::LiveCount();
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(L"bad.xml"), nullptr);
        EXPECT_NE(builder.GetLastErrorMessage().find(c.expect), std::string::npos) << builder.GetLastErrorMessage();
        EXPECT_EQ(CControlUI::LiveCount(), before);
    }
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"missing.xml"), nullptr);
    EXPECT_NE(builder.GetLastErrorMessage().find("missing.xml:0: no missing.xml"), std::string::npos)
        << builder.GetLastErrorMessage();
    // A name that climbs out of the skin folder is turned down with its own message. The same
    // builder is used again, so its message must belong to the latest call.
    EXPECT_EQ(builder.Create(L"../../etc/passwd"), nullptr);
    EXPECT_NE(builder.GetLastErrorMessage().find("refused"), std::string::npos);
}

TEST_F(DuiTest, WindowWithABrokenLayoutStillOpensEmpty) {
    CPaintManagerUI::SetResourceZip(L"");
    CPaintManagerUI::SetResourcePath(tempSkinFolder().c_str());
    // The text ends where an attribute value should begin, so the parser itself fails, not a check
    // on names or values.
    writeSkinFile(L"broken.xml", "<Window><Label text=");
    std::vector<std::string> logged;
    Velmor::Dui::setDebugLogSink([&](const std::string& line) { logged.push_back(line); });
    // Allocated with new and not deleted here: the window deletes itself on its final message,
    // which comes when TearDown destroys it.
    auto* w = new TestWindow(L"broken.xml");
    HWND h = w->open();
    // The sink refers to the local vector, so it is taken out before the first ASSERT; an early
    // return would otherwise leave a sink pointing at a dead object.
    Velmor::Dui::setDebugLogSink(nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(w->GetPaintManager()->GetRoot(), nullptr);
    EXPECT_EQ(w->GetPaintManager()->GetRoot()->GetName(), L"");
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("broken.xml:1: bad XML"), std::string::npos) << logged.back();
    idle();
}

TEST_F(DuiTest, UnknownTagsGoToTheCallbackAndAreDroppedWhenNobodyMakesThem) {
    Factory factory;
    CDialogBuilder builder;
    std::vector<std::string> logged;
    Velmor::Dui::setDebugLogSink([&](const std::string& line) { logged.push_back(line); });
    // Four outcomes in one text: the container and the label are library tags found despite their
    // odd case, STAR is made by the callback, and Gadget is refused by it. Two children remain, so
    // the label moves up to index 1, and exactly one line is logged.
    auto root = build(L"<vERTICALlayout name='v'><STAR name='s' points='5'/><Gadget name='g'/><label name='l'/></vERTICALlayout>",
                      builder, &factory);
    Velmor::Dui::setDebugLogSink(nullptr);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    auto* v = static_cast<CContainerUI*>(root.get());
    ASSERT_EQ(v->GetCount(), 2) << "the gadget is dropped";
    EXPECT_EQ(static_cast<StarUI*>(v->GetItemAt(0))->points, L"5");
    EXPECT_EQ(v->GetItemAt(1)->GetName(), L"l");
    // The tags arrive as written in the XML, STAR and not Star.
    EXPECT_EQ(factory.asked, (std::vector<std::wstring>{L"STAR", L"Gadget"})) << "library tags are not asked for";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("(xml text):1: no control class for <Gadget>"), std::string::npos) << logged[0];
}

TEST_F(DuiTest, SeveralRootsGoToTheParentOrOnlyTheFirstIsKept) {
    const std::wstring xml = L"<Window><Control name='a'/><Label name='b'/></Window>";
    const int before = CControlUI::LiveCount();
    {
        // Without a parent only the first can be handed back; the second is not left owned
        // by no one.
        CDialogBuilder builder;
        std::vector<std::string> logged;
        Velmor::Dui::setDebugLogSink([&](const std::string& line) { logged.push_back(line); });
        auto root = build(xml, builder);
        Velmor::Dui::setDebugLogSink(nullptr);
        ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
        EXPECT_EQ(root->GetName(), L"a");
        // Only 'a' is alive beside what existed before: 'b' was already destroyed inside Create,
        // not merely left out of the result.
        EXPECT_EQ(CControlUI::LiveCount(), before + 1);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("(xml text):1: 1 control(s) after the first root dropped"), std::string::npos)
            << logged[0];
    }
    {
        // A parent holds them all.
        CVerticalLayoutUI parent;
        CDialogBuilder builder;
        // With a parent given, the returned pointer is the first of the added controls and belongs
        // to the parent. Holding it in a unique_ptr as well would delete it twice.
        CControlUI* first = builder.Create(xml.c_str(), STRINGorID(), nullptr, nullptr, &parent);
        ASSERT_NE(first, nullptr) << builder.GetLastErrorMessage();
        ASSERT_EQ(parent.GetCount(), 2);
        EXPECT_EQ(parent.GetItemAt(0), first);
        EXPECT_EQ(parent.GetItemAt(1)->GetName(), L"b");
    }
    // Checked after both blocks have closed: the first root went with its unique_ptr, the two
    // children with their parent.
    EXPECT_EQ(CControlUI::LiveCount(), before);
}

TEST_F(DuiTest, DefaultsApplyFirstThenTheElementsAttributesInDocumentOrder) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    // The default's name is lower case while the elements are <Label>, so the match ignores case.
    // Label a has no attributes of its own for colour and width and keeps the default 50; b gets
    // 50 first and then its own 70, which wins because it is applied later.
    std::unique_ptr<CControlUI> root(builder.Create(
        L"<Window><Default name='label' value='textcolor=\"#FF112233\" width=\"50\"'/>"
        L"<HorizontalLayout><Label name='a'/><Label name='b' width='70' textcolor='#FF445566'/></HorizontalLayout></Window>",
        STRINGorID(), nullptr, &pm));
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    auto* h = static_cast<CContainerUI*>(root.get());
    auto* a = static_cast<CLabelUI*>(h->GetItemAt(0));
    auto* b = static_cast<CLabelUI*>(h->GetItemAt(1));
    EXPECT_EQ(a->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(a->GetFixedWidth(), 50);
    EXPECT_EQ(b->GetTextColor(), 0xFF445566u);
    EXPECT_EQ(b->GetFixedWidth(), 70);
}

TEST_F(DuiTest, LookupsSearchTheLiveTreeDepthFirstInDocumentOrder) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    CPaintManagerUI* pm = w->GetPaintManager();
    // Two controls named alike: the first in document order wins, and renaming is seen at once.
    CControlUI* status = pm->FindControl(L"status_label");
    CControlUI* title = pm->FindControl(L"title");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(title, nullptr);
    status->SetName(L"dup");
    title->SetName(L"dup");
    // Both are called "dup" now; title comes earlier in the document, so it hides status until it
    // is renamed.
    EXPECT_EQ(pm->FindControl(L"dup"), title);
    title->SetName(L"title");
    EXPECT_EQ(pm->FindControl(L"dup"), status);
    EXPECT_EQ(pm->FindControl(L"title"), title);
    // Sub-control search stays inside the subtree.
    CControlUI* right = pm->FindControl(L"right");
    // The title lies outside "right", so the same name that the whole window finds gives null when
    // searched from there.
    EXPECT_EQ(pm->FindSubControlByName(right, L"dup"), status);
    EXPECT_EQ(pm->FindSubControlByName(right, L"title"), nullptr);
    EXPECT_EQ(static_cast<CContainerUI*>(right)->FindSubControl(L"cell_price"), pm->FindControl(L"cell_price"));
    // Removed controls are not found any more.
    auto* list = w->get<CListUI>(L"list");
    // The first row holds cell_price. Its pointer is not used again after this; only the name is
    // looked up.
    list->RemoveAt(0);
    EXPECT_EQ(pm->FindControl(L"cell_price"), nullptr);
    // The look-up through the window handle must reach the very same control as the one through
    // the manager.
    EXPECT_EQ(Velmor::Dui::findControl(h, L"combo"), pm->FindControl(L"combo"));
    idle();
}
