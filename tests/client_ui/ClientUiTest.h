#pragma once
// The fixture of the main program's window tests: a headless backend per test and the program folder
// set to bin/, so GetSkinFolder() and every "res/..." picture resolve as in the installed program.
#include <gtest/gtest.h>

#include <string>

#include "client/ui/SkinFolder.h"
#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/manager/PaintManager.h"

namespace client_ui_test {

// The headless backend with the program folder of the tests (bin/, or another one given).
class ClientUiBackend : public UiLib::CHeadlessBackend {
public:
    explicit ClientUiBackend(const std::wstring& programFolder = L"" CLIENT_UI_PROGRAM_FOLDER) {
        SetProgramFolder(programFolder);
    }
    static void SetProgramFolder(const std::wstring& programFolder) {
        UiLib::CPaintManagerUI::SetInstancePath(programFolder);
        UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
    }
};

class ClientUiTest : public ::testing::Test {
protected:
    ClientUiBackend ui;
};

}  // namespace client_ui_test
