// The in-place rename of a tile: the box and its first selection, the characters a name cannot hold
// (typed and pasted), one commit by Enter or by the loss of the focus, names made unique in the view, a
// tile that goes while its name is edited; and the main window's check of the new name.
#include "FileViewFixture.h"
#include "client/ui/mainframe/NewNameCheck.h"
#include "client/ui/view/RenameEditWnd.h"
#include "platform/WindowMessages.h"
#include "uilib/core/WindowFunctions.h"

using namespace file_view_test;

namespace {

using Renames = std::vector<std::pair<std::string, std::string>>;

class FileViewRenameTest : public FileViewTest {
protected:
    void SetUp() override {
        auto folder = MakeFolder("dir");
        Fill(folder, {MakeFolder("d1", "Photos"), MakeFile("f1", "report.txt"), MakeFile("f2", "README"),
                      MakeFile("f3", "notes.txt"), MakeFile("f4", "notes.txt (1)")});
        View().ShowFolder(folder, false);
        harness.Layout();
    }
    // Opens the rename box of the tile with the id, as its F2 does.
    CRenameEditWnd* Rename(const std::string& id) {
        CIconUI* tile = Tile(id);
        tile->StartRename();
        return View().GetRenameWindow();
    }
    CIconUI* Tile(const std::string& id) {
        for (int i = 0; i < View().GetCount(); ++i) {
            if (View().GetTile(i)->GetResourceId() == id) {
                return View().GetTile(i);
            }
        }
        return nullptr;
    }
    void Type(const std::wstring& text) { ui.TypeText(harness.window, text); }
    bool TipShown() { return ui.GetToolTip(harness.window).visible; }
    const Renames& Posted() {
        ui.PumpUntilIdle();
        return harness.host.renames;
    }
};

TEST_F(FileViewRenameTest, TheBoxSelectsTheStemAndTakesTheKeys) {
    const struct {
        const char* id;
        int mode;
        std::wstring selected;
        bool multiLine;
    } cases[] = {
        {"f1", CIconViewUI::kIconMode, L"report", true},
        {"f2", CIconViewUI::kListMode, L"README", false},
        {"d1", CIconViewUI::kListMode, L"Photos", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        View().SetViewMode(c.mode);
        harness.Layout();
        CRenameEditWnd* box = Rename(c.id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText().substr(box->GetSelStart(), box->GetSelEnd() - box->GetSelStart()),
                  c.selected);
        EXPECT_EQ(UiLib::GetFocus(), box->GetHWND());
        EXPECT_EQ((box->GetStyle() & UiLib::ES_MULTILINE) != 0, c.multiLine);
        EXPECT_EQ(Rename("f3"), box) << "one box at a time";
        UiLib::SetFocus(harness.window);  // closes the box unchanged
        ui.PumpUntilIdle();
        EXPECT_EQ(View().GetRenameWindow(), nullptr);
    }
    EXPECT_TRUE(Posted().empty()) << "unchanged names are not sent";
}

TEST_F(FileViewRenameTest, ForbiddenCharactersAreRefusedTypedAndPasted) {
    CRenameEditWnd* box = Rename("f2");
    ASSERT_NE(box, nullptr);
    for (const char forbidden : std::string(CRenameEditWnd::kForbiddenCharacters)) {
        Type(std::wstring(1, static_cast<wchar_t>(forbidden)));
        EXPECT_TRUE(TipShown()) << forbidden;
    }
    EXPECT_EQ(box->GetText(), L"README") << "none of the nine reached the box";
    Type(L"a");  // replaces the selected name
    EXPECT_FALSE(TipShown()) << "the next allowed character hides the tip";
    UiLib::SetClipboardText(L"b:c/d");
    ui.SetModifier(UiLib::VK_CONTROL, true);
    ui.PressKey(harness.window, 'V');
    ui.SetModifier(UiLib::VK_CONTROL, false);
    EXPECT_EQ(box->GetText(), L"abcd");
    EXPECT_TRUE(TipShown());
    Type(L"e\r");
    EXPECT_EQ(Posted(), (Renames{{"f2", "abcde"}}));
    EXPECT_FALSE(TipShown());

    // Whatever reaches the commit with one of them (the box is bypassed) is never sent.
    View().CommitRename(Tile("f1"), L"a|b.txt");
    EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(FileViewRenameTest, EnterOrFocusLossCommitsOnceWithAFreeName) {
    // Enter comes as the character "\r" (Windows) or as its key alone (the GTK backend).
    enum class Commit { kEnterCharacter, kEnterKey, kFocusLoss };
    const struct {
        const char* id;
        std::wstring typed;
        Commit commit;
        Renames posted;
    } cases[] = {
        {"f1", L"summary", Commit::kEnterCharacter, {{"f1", "summary.txt"}}},
        {"f1", L"summary", Commit::kEnterKey, {{"f1", "summary.txt"}}},
        {"f1", L"notes", Commit::kEnterCharacter, {{"f1", "notes.txt (2)"}}},  // "notes.txt (1)" is shown
        {"f3", L"notes", Commit::kEnterKey, {}},                               // its own name: unchanged
        {"f2", L"report.txt", Commit::kFocusLoss, {{"f2", "report.txt (1)"}}},
        {"d1", L"", Commit::kFocusLoss, {{"d1", ""}}},  // the main window refuses an empty name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + std::string(" ") + UiLib::WideToUtf8(c.typed) + " " +
                     std::to_string(static_cast<int>(c.commit)));
        harness.host.renames.clear();
        CRenameEditWnd* box = Rename(c.id);
        ASSERT_NE(box, nullptr);
        if (c.typed.empty()) {
            ui.PressKey(harness.window, UiLib::VK_DELETE);
        } else {
            Type(c.typed);
        }
        switch (c.commit) {
            case Commit::kEnterCharacter:
                Type(L"\r");
                break;
            case Commit::kEnterKey:
                ui.PressKey(harness.window, UiLib::VK_RETURN);
                break;
            case Commit::kFocusLoss:
                UiLib::SetFocus(harness.window);
                break;
        }
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(View().GetRenameWindow(), nullptr);
        EXPECT_FALSE(View().GetRenameFrame().right > 0) << "the frame goes with the box";
        UiLib::SetFocus(harness.window);  // a second focus change sends nothing more
        EXPECT_EQ(Posted(), c.posted);
    }
}

TEST_F(FileViewRenameTest, ATileThatGoesCancelsItsBox) {
    CRenameEditWnd* box = Rename("f1");
    ASSERT_NE(box, nullptr);
    const HWND hwnd = box->GetHWND();
    Type(L"changed");
    View().RemoveResource(Tile("f1")->GetResource());
    ui.PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(View().GetRenameWindow(), nullptr);
    EXPECT_TRUE(Posted().empty());

    Rename("f2");
    Type(L"other");
    View().ShowFolder(MakeFolder("elsewhere"), false);  // every tile goes
    EXPECT_EQ(View().GetRenameWindow(), nullptr);
    EXPECT_TRUE(Posted().empty());
}

TEST(NewNameCheckTest, TrimsAndRefusesEmptyNamesAndBareExtensions) {
    const struct {
        const char* name;
        bool isFile;
        bool accepted;
        const char* trimmed;
    } cases[] = {
        {"  report.txt \t", true, true, "report.txt"},
        {"   ", true, false, ""},
        {"", false, false, ""},
        {".txt", true, false, ".txt"},
        {" .config", false, true, ".config"},
        {"a.b.c", true, true, "a.b.c"},
        {"名字.txt", true, true, "名字.txt"},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(AcceptNewName(name, c.isFile), c.accepted) << c.name;
        EXPECT_EQ(name, c.trimmed) << c.name;
    }
}

}  // namespace
