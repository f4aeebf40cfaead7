#pragma once
// The fixture of the main program's window tests: a headless backend per test and the program folder
// set to bin/, so GetSkinFolder() and every "res/..." picture resolve as in the installed program.
// ClientUiServiceTest adds the fake service for windows whose jobs call it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "client/ui/SkinFolder.h"
#include "tests/support/ServiceTestBed.h"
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

// The program folder is bin/, with the program's skins below it.
inline void UseProgramFolder() {
    ClientUiBackend::SetProgramFolder(L"" CLIENT_UI_PROGRAM_FOLDER);
}

class ClientUiSetup {
protected:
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

    ClientUiBackend ui;
};

class ClientUiTest : public ::testing::Test, protected ClientUiSetup {};

class ClientUiServiceTest : public ServiceTestBed, protected ClientUiSetup {};

}  // namespace client_ui_test
