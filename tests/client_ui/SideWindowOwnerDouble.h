#pragma once
// Stands in for the main window beside the share manager: it is the listener of the share cancels and,
// as CMainFrame::Reaction does, takes each finished cancel back to the window thread (a posted
// WM_OPERATE_END) and tells the share manager the outcome by share id. A running cloud manager against
// the fake service does the work, as g_pCloudManager.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Records/OperationRecords.h"
#include "ReceiverWindow.h"
#include "client/CloudManager.h"
#include "client/ui/SideWindow.h"
#include "client/ui/share/SharedWnd.h"
#include "uilib/core/MessageQueue.h"

namespace client_ui_test {

class RecordingSideWindowOwner : public ISideWindowOwner, public IOperateListener {
public:
    RecordingSideWindowOwner() { UiLib::SetPostedMessageReleaser(WM_OPERATE_END, &ReleaseOperation); }

    IOperateListener* GetOperateListener() override { return this; }
    void OnOperateBegin(int) override { ++begins; }
    void OnOperateEnd(CUIOperation* operation) override {
        auto* copy = new CUIOperation(*operation);
        if (!PostMessage(m_receiver.Handle(), WM_OPERATE_END, reinterpret_cast<WPARAM>(copy), 0)) {
            ReleaseOperation(reinterpret_cast<WPARAM>(copy), 0);
        }
    }

    void Tell(CSharedWnd* window) { m_window = window; }

    std::atomic<int> begins{0};
    std::vector<std::string> outcomes;  // "<share id> <result text>", in order

private:
    static void ReleaseOperation(WPARAM wParam, LPARAM) {
        auto* operation = reinterpret_cast<CUIOperation*>(wParam);
        operation->Release();
        delete operation;
    }
    void Apply(WPARAM wParam) {
        auto* operation = reinterpret_cast<CUIOperation*>(wParam);
        const auto* request = operation->RequestAs<stDelShareUrl>();
        if (request != nullptr) {
            const std::string text = operation->GetResultText();
            outcomes.push_back(std::to_string(request->shareId) + " " + text);
            if (m_window != nullptr) {
                m_window->OnShareCancelled(request->shareId, text == kTextSuccess, text);
            }
        }
        ReleaseOperation(wParam, 0);
    }

    CSharedWnd* m_window = nullptr;
    uilib_test_window::Receiver m_receiver{[this](WPARAM wParam) { Apply(wParam); }, WM_OPERATE_END};
};

// Opens nothing: a cloud manager needs an opener, and the share manager opens no file.
class NoFileOpener : public IFileOpener {
public:
    bool OpenWithDefaultApplication(const std::string&) override { return false; }
};

// A running cloud manager installed as g_pCloudManager for the scope.
class ScopedCloudManager {
public:
    ScopedCloudManager() : m_manager(std::make_unique<NoFileOpener>()) {
        m_manager.Start();
        g_pCloudManager = &m_manager;
    }
    ~ScopedCloudManager() { g_pCloudManager = nullptr; }

private:
    CCloudManager m_manager;
};

}  // namespace client_ui_test
