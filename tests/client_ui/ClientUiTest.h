#pragma once
// The fixture of the main program's window tests: a headless backend per test and the program folder
// set to bin/, so GetSkinFolder() and every "res/..." picture resolve as in the installed program.
// ClientUiServiceTest adds the fake service for windows whose jobs call it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "client/ui/SkinFolder.h"
#include "tests/support/ServiceTestBed.h"
#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/manager/PaintManager.h"

namespace client_ui_test {

// The program folder is bin/, with the program's skins below it.
inline void UseProgramFolder() {
    UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
    UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
}

class ClientUiSetup {
protected:
    ClientUiSetup() { UseProgramFolder(); }

    // Runs the window thread's work until the condition holds (what it waits for may come from another
    // thread); false after 30 seconds.
    bool PumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            ui.PumpUntilIdle();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
        }
    }

    UiLib::CHeadlessBackend ui;
};

class ClientUiTest : public ::testing::Test, protected ClientUiSetup {};

class ClientUiServiceTest : public ServiceTestBed, protected ClientUiSetup {};

}  // namespace client_ui_test
