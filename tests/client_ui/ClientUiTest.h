#pragma once
// The fixture of the main program's window tests: a headless backend per test and the program folder
// set to bin/, so GetSkinFolder() and every "res/..." picture resolve as in the installed program.
#include <gtest/gtest.h>

#include "client/ui/SkinFolder.h"
#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/manager/PaintManager.h"

namespace client_ui_test {

class ClientUiTest : public ::testing::Test {
protected:
    ClientUiTest() {
        UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
        UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
    }

    UiLib::CHeadlessBackend ui;
};

}  // namespace client_ui_test
