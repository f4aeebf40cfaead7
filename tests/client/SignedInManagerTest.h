#pragma once
// A cloud manager whose worker runs against the fake service: the drive model and a demo account whose
// root folder is the drive's root, signed in through the user session, and a private temporary work folder
// for local copies.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Modules/CloudFolder.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "Modules/UserModule.h"
#include "client/LocalPaths.h"
#include "platform/Sync.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"

namespace managertest {

// Waits for the outcome of one sign-in.
class SignInWaiter : public ILoginListener {
public:
    void OnLoginOK(stUserInfo* info) override {
        delete info;
        m_ok = true;
        m_done.Set();
    }
    void OnLoginFailed(stLoginFailInfo*) override { m_done.Set(); }
    bool SignedIn() { return m_done.Wait(static_cast<int>(kDeadline.count() * 1000)) && m_ok; }

private:
    std::atomic<bool> m_ok{false};
    Event m_done{true, false};
};

// The child of the folder with that name (a failure when there is none).
inline CloudResourcePtr ChildNamed(const CloudFolderPtr& folder, const std::string& name) {
    for (const CloudResourcePtr& child : folder->GetChildren()) {
        if (child->GetName() == name) {
            return child;
        }
    }
    ADD_FAILURE() << "no child " << name;
    return nullptr;
}

inline CloudFolderPtr ChildFolderNamed(const CloudFolderPtr& folder, const std::string& name) {
    return std::dynamic_pointer_cast<CCloudFolder>(ChildNamed(folder, name));
}

class SignedInManagerTest : public ServiceTestBed, protected ManagerHarness {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        AddDriveRoutes(Service(), m_drive);
        AddDemoAccountRoutes(Service(), m_drive.RootId());
        ResetTree();
        CUserModule::GetInstance()->SetLoginListener(&m_signIn);
        CUserModule::GetInstance()->Login("demo", "demo123456");
        ASSERT_TRUE(m_signIn.SignedIn());
        m_work = home_ / "work";
        SetTempWorkFolder(m_work);
        ASSERT_TRUE(StartManager());
        Service().ClearRequests();
    }
    void TearDown() override {
        StopManager();
        CUserModule::GetInstance()->Shutdown();
        CUserModule::GetInstance()->SetLoginListener(nullptr);
        SetTempWorkFolder("");
        ResetTree();
        ServiceTestBed::TearDown();
    }

    static void ResetTree() {
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }

    // Lists the root through the manager: the cached root.
    CloudFolderPtr LoadRoot() {
        stTravelDirReq* request = nullptr;
        CUIOperation& done = RunOperation(NewOperation(UIOP_LOADROOT, request, true));
        EXPECT_EQ(done.GetResultText(), kTextSuccess);
        return GetCachedRoot();
    }
    static CloudResourcePtr Child(const CloudFolderPtr& folder, const std::string& name) {
        return ChildNamed(folder, name);
    }
    static CloudFolderPtr ChildFolder(const CloudFolderPtr& folder, const std::string& name) {
        return ChildFolderNamed(folder, name);
    }
    // Writes a file of the size where the resource's local copy belongs.
    static std::string PutLocalCopy(const CloudResourcePtr& resource, std::size_t size) {
        const std::string folder = GetLocalFolderPath(resource.get());
        std::filesystem::create_directories(folder);
        const std::string path = folder + resource->GetName();
        std::ofstream(path, std::ios::binary) << std::string(size, 'c');
        return path;
    }
    // Requests that reached the drive paths ("/fs/...").
    std::size_t DriveRequests() {
        std::size_t count = 0;
        for (const RecordedRequest& request : Service().Requests()) {
            count += request.path.rfind("/fs/", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    FakeDrive m_drive;
    SignInWaiter m_signIn;
    std::string m_work;
};

}  // namespace managertest
