// The upload kinds end to end: posted to a running cloud manager, worked against the fake service, its
// upload-server lookup and the transfer engine, and reported to a recording listener.
#include <gtest/gtest.h>

#include "Modules/UserCancel.h"
#include "tests/Modules/UploadTestBed.h"
#include "tests/client/ManagerTestSupport.h"

namespace {

// The manager starts after the test bed is set up and stops before it is torn down, so the worker
// never runs against a torn-down service.
class UploadKindsTest : public UploadTestBed, protected managertest::ManagerHarness {
protected:
    void SetUp() override {
        UploadTestBed::SetUp();
        ASSERT_TRUE(StartManager());
    }
    void TearDown() override {
        StopManager();
        UploadTestBed::TearDown();
    }

    // An upload of the local file into the root, as the file view posts it.
    CUIOperation& Upload(const std::string& relative, const std::string& content) {
        // The local file is written before the request is built and posted.
        WriteLocal(relative, content);
        CUIOperation operation(&m_listener, true, UIOP_UPLOAD);
        // The request built by FileRequest leaves its unique_ptr through release() and is attached
        // to the operation.
        operation.Attach(FileRequest(relative).release());
        return RunOperation(std::move(operation));
    }
    // The completion of an upload, as the task row posts it once the engine holds the content.
    CUIOperation& Complete(const stUploadSyncReq& completion, bool notify) {
        CUIOperation operation(&m_listener, notify, UIOP_UPLOADSYNC);
        // The completion is copied onto the heap, so the caller's object is never attached to the
        // operation.
        operation.Attach(new stUploadSyncReq(completion));
        return RunOperation(std::move(operation));
    }
};

TEST_F(UploadKindsTest, AnUploadGivesTheEngineWhatItNeedsAndItsCompletionAddsTheFile) {
    CUIOperation& started = Upload("report.txt", "content the service has never seen");
    ASSERT_EQ(started.GetResultText(), kTextSuccess);
    const stUploadResp& response = *started.ResponseAs<stUploadResp>();
    // The upload URL points at the loopback address where the fake service listens.
    EXPECT_EQ(response.uploadUrl.rfind("https://127.0.0.1:", 0), 0u) << response.uploadUrl;
    EXPECT_FALSE(response.uploadToken.empty());
    EXPECT_FALSE(response.serialNumber.empty());
    EXPECT_FALSE(response.initializeBody.empty());
    EXPECT_EQ(response.applicationText, "cloud_api");
    EXPECT_EQ(response.fileName, "report.txt");
    EXPECT_EQ(response.localFolder, Local(""));
    EXPECT_EQ(response.parentFolder, m_root);
    // The started upload creates no resource yet; the file exists on the drive only after its
    // completion.
    EXPECT_EQ(response.createdResource, nullptr);

    // The engine must report TDS_PRESUCCESS before the completion is built from its result and
    // posted.
    const EngineResult sent = SendWithTheEngine(response);
    ASSERT_EQ(sent.state, TDS_PRESUCCESS);
    CUIOperation& completed = Complete(CompletionOf(response, sent), true);
    EXPECT_EQ(completed.GetResultText(), kTextSuccess);
    const stUploadSyncResp& registered = *completed.ResponseAs<stUploadSyncResp>();
    ASSERT_NE(registered.createdResource, nullptr);
    EXPECT_EQ(registered.createdResource->GetName(), "report.txt");
    EXPECT_EQ(registered.parentFolder, m_root);
    EXPECT_EQ(completed.RequestAs<stUploadSyncReq>()->cancellable, 0) << "posted with notify";
    // The created file is found in the fake drive under the id the completion reported.
    EXPECT_TRUE(m_drive.Find(registered.createdResource->GetResourceId()).has_value());
}

TEST_F(UploadKindsTest, ContentTheServiceHoldsIsUploadedAtOnce) {
    // Content the service already holds is answered as an instant upload, with no engine step and
    // no separate completion.
    m_uploads->AddKnownContent("known content");
    CUIOperation& done = Upload("copy.txt", "known content");
    EXPECT_EQ(done.GetResultText(), kTextInstantUpload);
    const stUploadResp& response = *done.ResponseAs<stUploadResp>();
    ASSERT_NE(response.createdResource, nullptr);
    EXPECT_EQ(response.createdResource->GetName(), "copy.txt");
    EXPECT_EQ(response.parentFolder, m_root);
}

TEST_F(UploadKindsTest, AFolderUploadReportsEachFileToTheListenerBeforeItsOwnEnd) {
    WriteLocal("album/one.jpg", "first picture");
    WriteLocal("album/two.jpg", "second picture");
    CUIOperation operation(&m_listener, true, UIOP_UPLOADDIR);
    // RequestAs makes the upload request on demand, so the folder's fields are set on the
    // operation's own record.
    auto* request = operation.RequestAs<stUploadReq>();
    request->fileName = "album";
    request->localFolder = Local("album");
    request->parentFolder = m_root;
    CUIOperation& done = RunOperation(std::move(operation));

    // One begin for the folder operation, an end for each of the two files, then the folder's own
    // end.
    EXPECT_EQ(m_listener.Events(), (std::vector<std::string>{"begin:11", "end:10", "end:10", "end:11"}));
    EXPECT_EQ(done.GetResultText(), kTextSuccess);
    const stUploadResp& response = *done.ResponseAs<stUploadResp>();
    ASSERT_NE(response.createdResource, nullptr);
    EXPECT_EQ(response.createdResource->GetName(), "album");
    // folderCreated is 1 because the folder was made on the drive.
    EXPECT_EQ(response.folderCreated, 1);
    for (std::size_t n = 0; n < 2; ++n) {
        CUIOperation& file = m_listener.Ended(n);
        EXPECT_FALSE(file.GetNotify()) << "files of a folder upload";
        EXPECT_EQ(file.GetResultText(), kTextSuccess);
        ASSERT_NE(file.ResponseAs<stUploadResp>(), nullptr);
        EXPECT_FALSE(file.ResponseAs<stUploadResp>()->serialNumber.empty());
    }
}

TEST_F(UploadKindsTest, OnlyACompletionPostedWithoutNotifyMayBeDroppedForTheUsersCancel) {
    CUIOperation& started = Upload("part.txt", "a file of a cancelled folder upload");
    ASSERT_EQ(started.GetResultText(), kTextSuccess);
    stUploadSyncReq completion;
    completion.fileUid = started.ResponseAs<stUploadResp>()->fileUid;
    completion.name = "part.txt";
    completion.parentFolder = m_root;
    // Both the global cancel flag and the per-file mark are set; the mark is keyed by parent id,
    // name and file size.
    g_bUserCancel = true;
    const std::string mark =
        CancelledUploadKey(m_root->GetResourceId(), completion.name, completion.fileSize);

    // The mark is set again before each completion, so both completions face the same cancel
    // state.
    MarkUploadsCancelled({mark});
    CUIOperation& dropped = Complete(completion, false);
    // Posted without notify, the completion is dropped as cancelled and nothing reaches the
    // service's complete path.
    EXPECT_EQ(dropped.GetResultText(), kTextUserCancelled);
    EXPECT_EQ(dropped.RequestAs<stUploadSyncReq>()->cancellable, 1);
    EXPECT_TRUE(Service().RequestsTo("/fs/upload/complete").empty());

    MarkUploadsCancelled({mark});
    // Posted with notify, the completion is not cancellable and reaches the service once, even
    // though the mark is set.
    CUIOperation& sent = Complete(completion, true);
    EXPECT_EQ(sent.RequestAs<stUploadSyncReq>()->cancellable, 0);
    EXPECT_EQ(Service().RequestsTo("/fs/upload/complete").size(), 1u);
    EXPECT_NE(sent.GetResultText(), kTextUserCancelled);
    TakeCancelledUpload(mark);  // leave no mark behind
}

}  // namespace
