// Every skin of the main program is well-formed, builds without an unknown control class, and names
// only pictures that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ClientUiTest.h"
#include "uilib/UiLib.h"

namespace {

namespace fs = std::filesystem;

// The program's own control classes, which the windows make in CreateControl.
const std::set<std::wstring> kCustomClasses = {
    L"IconView",   L"Icon",         L"CURIAddress",   L"Guide",          L"GuideActivity",
    L"ProcessWnd", L"TaskListItem", L"MyTextUI",      L"TaskList_Doing", L"TaskList_Done",
    L"TaskList",   L"ShareList",    L"ShareListItem", L"SharedIconItem", L"ConfigIconView",
    L"GameIcon",   L"GameInfo",     L"FileTree",      L"LocationButton"};

// Answers the builder's request for a custom class by name: each name in kCustomClasses yields a
// new plain container, so those classes build without the program's windows, and any other name
// yields nullptr.
class AnyCustomClass : public UiLib::IDialogBuilderCallback {
public:
    UiLib::CControlUI* CreateControl(const std::wstring& cls) override {
        // A container is enough because the test only checks that the class is known, not how the
        // control behaves.
        return kCustomClasses.count(cls) != 0 ? new UiLib::CContainerUI : nullptr;
    }
};

// Lists the .xml files directly inside the two skin folders, without descending into subfolders;
// the order is whatever directory_iterator yields, and a missing folder throws filesystem_error,
// which fails the calling test.
std::vector<fs::path> SkinFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"shared", "Orvane_Cloud"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(CLIENT_UI_SKIN_SOURCES) / folder)) {
            // The comparison is exact, so a file ending in ".XML" is not picked up.
            if (entry.path().extension() == ".xml") {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

// Reads the file as raw bytes; if it cannot be opened nothing is inserted and the result is empty,
// so such a skin names no pictures.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SkinFilesTest : public client_ui_test::ClientUiTest {};

TEST_F(SkinFilesTest, EverySkinBuildsWithKnownClassesOnly) {
    for (const auto& file : SkinFiles()) {
        if (file.filename() == "Theme.xml") {
            continue;  // settings only, included by the windows (below)
        }
        // Tags every failure inside this iteration with the skin's file name.
        SCOPED_TRACE(file.filename().string());
        UiLib::CPaintManagerUI manager;
        UiLib::CDialogBuilder builder;
        AnyCustomClass callback;
        // Only the file name is passed, so the builder finds the file through its own skin lookup
        // rather than through the folder path SkinFiles found.
        UiLib::CControlUI* root = builder.Create(file.filename().wstring(), &callback, &manager);
        // A non-empty error text fails the check and is printed as UTF-8 beside it.
        EXPECT_TRUE(builder.GetLastError().empty()) << UiLib::WideToUtf8(builder.GetLastError());
        EXPECT_NE(root, nullptr);
        // Deleting root also covers a failed build, since deleting nullptr does nothing.
        delete root;
    }
}

TEST_F(SkinFilesTest, TheThemeGivesTheFontsAndStylesTheWindowsUse) {
    UiLib::CPaintManagerUI manager;
    UiLib::CDialogBuilder builder;
    // The markup is given inline instead of as a file name; the button sets no height of its own,
    // so a fixed height of 32 can only come from the btn_primary style in the included theme.
    UiLib::CControlUI* root = builder.Create(
        L"<Window><Include source=\"Theme.xml\" /><Button name=\"ok\" style=\"btn_primary\" /></Window>",
        nullptr, &manager);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(builder.GetLastError().empty()) << UiLib::WideToUtf8(builder.GetLastError());
    EXPECT_EQ(root->GetFixedHeight(), 32);
    for (const wchar_t* style : {L"frame", L"caption", L"caption_title", L"caption_close", L"btn_primary",
                                 L"btn_secondary", L"btn_link", L"edit", L"divider", L"tip_error"}) {
        // Each listed style must be defined, that is non-empty, once the theme is included.
        EXPECT_FALSE(manager.GetStyle(style).empty()) << UiLib::WideToUtf8(style);
    }
    delete root;
}

// The picture names in a skin's text: "res/" or "res\\" followed by a path with a picture ending.
std::vector<std::string> PictureNames(const std::string& text) {
    std::vector<std::string> names;
    const auto isPathChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./\\-", c);
    };
    // Steps to each occurrence of "res"; the next search starts three characters on, just past the
    // match.
    for (std::size_t at = text.find("res"); at != std::string::npos; at = text.find("res", at + 3)) {
        // Only "res" directly followed by a slash or backslash starts a name, so a word such as
        // "resource" is skipped.
        if (at + 3 >= text.size() || (text[at + 3] != '/' && text[at + 3] != '\\')) {
            continue;
        }
        std::size_t end = at + 4;
        while (end < text.size() && isPathChar(text[end])) {
            ++end;
        }
        std::string name = text.substr(at, end - at);
        // Backslashes become slashes, so res\btn\ok.png in a skin is reported as res/btn/ok.png.
        std::replace(name.begin(), name.end(), '\\', '/');
        for (const char* ending : {".png", ".gif", ".jpg", ".bmp"}) {
            // The ending must match exactly in lower case, and a size above 4 leaves out a bare
            // "res/"; for example "res/a.png." keeps its final dot and is not collected.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ending) == 0) {
                names.push_back(name);
            }
        }
    }
    return names;
}

TEST_F(SkinFilesTest, EveryPictureASkinNamesExists) {
    for (const auto& file : SkinFiles()) {
        for (const std::string& name : PictureNames(ReadAll(file))) {
            // GetSkinFilePath turns the collected name into a path on disk; the message names both
            // the skin and the picture.
            EXPECT_TRUE(fs::exists(GetSkinFilePath(name))) << file.filename() << " names " << name;
        }
    }
}

}  // namespace
