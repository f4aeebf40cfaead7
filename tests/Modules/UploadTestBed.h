#pragma once
// The fake service with its drive and uploads, the upload-server lookup on a service of its own (same
// authority, its own port), a signed-in session, the drive's root listed into the tree, and a private
// folder for the local files. The cancel flag and the largest upload are restored after each test.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "DriveTestBed.h"
#include "Modules/MaxUploadSize.h"
#include "Modules/SessionValues.h"
#include "Modules/UserCancel.h"
#include "common/ServiceSettings.h"
#include "engine/TotalTaskManager.h"
#include "tests/support/routes/UploadRoutes.h"

// What the engine hands back once the upload server holds the whole file.
struct EngineResult {
    _TASKDOWNLOADSTATE state = TDS_NONE;
    std::string fileSid;
    std::string fileUid;
    std::string finishedFlag;
};

// Runs the upload in the transfer engine as the task list does, until the engine stops in a final state.
inline EngineResult SendWithTheEngine(const stUploadResp& response) {
    TotalTaskManager engine;
    std::string url = response.uploadUrl, body = response.initializeBody, dir = response.localFolder,
                name = response.fileName;
    const std::uint32_t id = engine.AddUploadtask(
        url, body, dir, name, response.uploadToken,
        std::to_string(static_cast<unsigned>(response.serviceUserId)), response.applicationText,
        response.serialNumber, static_cast<std::uint64_t>(response.fileSize));
    EngineResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::uint32_t error = 0;
    std::string text;
    while ((result.state = engine.GetTaskState(id, error, text)) != TDS_PRESUCCESS &&
           result.state != TDS_FAILED && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (result.state == TDS_PRESUCCESS && engine.NeedReqPreSuccess(id)) {
        engine.GetTaskRefreshInfo(id, result.fileSid, result.fileUid, result.finishedFlag);
    }
    return result;
}

// The completion request as the task row builds it from the upload's response and the engine's result:
// the file sid and uid renewed by a token refresh win, the finish flag is the server code.
inline stUploadSyncReq CompletionOf(const stUploadResp& response, const EngineResult& sent) {
    stUploadSyncReq sync;
    sync.fileSize = response.fileSize;
    sync.name = response.fileName;
    sync.fileSid = sent.fileSid.empty() ? response.fileSid : sent.fileSid;
    sync.fileUid = sent.fileUid.empty() ? response.fileUid : sent.fileUid;
    sync.serverCode = sent.finishedFlag;
    sync.parentFolder = response.parentFolder;
    return sync;
}

class UploadTestBed : public DriveTestBed {
protected:
    static constexpr int kUserId = 4242;

    void SetUp() override {
        DriveTestBed::SetUp();
        // The drive lives in the fixture; the routes only borrow it.
        m_uploads = std::make_shared<FakeUploads>(
            Service(), std::shared_ptr<FakeDrive>(std::shared_ptr<FakeDrive>(), &m_drive));
        AddUploadRoutes(Service(), m_uploads);
        FakeServiceOptions lookupOptions;
        lookupOptions.certificates = Service().Certificates();
        m_lookup = std::make_unique<FakeCloudService>(lookupOptions);
        std::string error;
        ASSERT_TRUE(m_lookup->Start(&error)) << error;
        AddUploadLookupRoute(*m_lookup, m_uploads, Service());
        Service().SetUploadLookupBase(m_lookup->BaseUrl());
        ASSERT_TRUE(Service().WriteServiceIni(home_ / "service.ini"));
        ResetServiceSettings();
        SetSessionValues({"open-1", "token-1", kUserId});
        m_root = LoadRoot();
        ASSERT_TRUE(m_root);
        std::filesystem::create_directory(Local(""));
    }
    void TearDown() override {
        m_lookup->Stop();
        ClearSessionValues();
        g_bUserCancel = false;
        g_maxUploadFileSize = kDefaultMaxUploadFileSize;
        DriveTestBed::TearDown();
    }

    // The path of a local file or folder of the test, below its private folder.
    std::string Local(const std::string& relative) const { return home_ / ("local/" + relative); }
    // Writes a local file (its folders made as needed) and returns its path.
    std::string WriteLocal(const std::string& relative, const std::string& content) const {
        const std::string path = Local(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return home_.WriteFile("local/" + relative, content);
    }

    // A request for the local file into the root folder of the tree.
    std::unique_ptr<stUploadReq> FileRequest(const std::string& relative) const {
        auto request = std::make_unique<stUploadReq>();
        const std::filesystem::path path = Local(relative);
        request->fileName = path.filename().string();
        request->localFolder = path.parent_path().string() + "/";
        request->parentFolder = m_root;
        return request;
    }

    std::shared_ptr<FakeUploads> m_uploads;
    std::unique_ptr<FakeCloudService> m_lookup;
    CloudFolderPtr m_root;
};
