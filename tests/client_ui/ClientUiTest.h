#pragma once
// The fixture of the main program's window tests: a headless backend per test and the program folder
// set to bin/, so GetSkinFolder() and every "res/..." picture resolve as in the installed program.
#include <gtest/gtest.h>

#include "client/ui/SkinFolder.h"
#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/manager/PaintManager.h"

namespace client_ui_test {

// The program folder is bin/, with the program's skins below it.
inline void UseProgramFolder() {
    UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
    UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
}

class ClientUiTest : public ::testing::Test {
protected:
    ClientUiTest() { UseProgramFolder(); }

    UiLib::CHeadlessBackend ui;
};

}  // namespace client_ui_test
