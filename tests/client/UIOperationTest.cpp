// The operation record: which records each kind makes, and how copies share them.
#include "Modules/UIOperation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <typeinfo>

#include "Modules/Records/OperationRecords.h"
#include "tests/client/ManagerTestSupport.h"

namespace {

// One row per kind, giving the runtime types its request and response records must have.
struct KindRecords {
    int kind;
    const std::type_info* request;   // null: none
    const std::type_info* response;  // null: none
};

// Kinds 0, 18 and -1 lie outside the known kinds and must make no records; UIOP_CANCELSHARE has a
// request but no response.
const KindRecords kKinds[] = {
    {0, nullptr, nullptr},
    {UIOP_LOADROOT, &typeid(stTravelDirReq), &typeid(stTravelDirResp)},
    {UIOP_REFRESHDIR, &typeid(stTravelDirReq), &typeid(stTravelDirResp)},
    {UIOP_OPENDIR, &typeid(stTravelDirReq), &typeid(stTravelDirResp)},
    {UIOP_LOADMORE, &typeid(stTravelDirReq), &typeid(stTravelDirResp)},
    {UIOP_MAKEDIR, &typeid(stMakeDirReq), &typeid(stMakeDirResp)},
    {UIOP_REMOVE, &typeid(stRemoveResourceReq), &typeid(stRemoveResourceResp)},
    {UIOP_RENAME, &typeid(stRenameResourceReq), &typeid(stRenameResourceResp)},
    {UIOP_MOVE, &typeid(stMoveResourceReq), &typeid(stMoveResourceResp)},
    {UIOP_DOWNLOAD, &typeid(stDownloadReq), &typeid(stDownloadResp)},
    {UIOP_UPLOAD, &typeid(stUploadReq), &typeid(stUploadResp)},
    {UIOP_UPLOADDIR, &typeid(stUploadReq), &typeid(stUploadResp)},
    {UIOP_UPLOADSYNC, &typeid(stUploadSyncReq), &typeid(stUploadSyncResp)},
    {UIOP_OPENFILE, &typeid(stDownloadReq), &typeid(stDownloadResp)},
    {UIOP_SEARCH, &typeid(stSearchResReq), &typeid(stSearchResResp)},
    {UIOP_CREATESHARE, &typeid(stCreateShareUrl), &typeid(stCreateShareUrlResp)},
    {UIOP_CANCELSHARE, &typeid(stDelShareUrl), nullptr},
    {UIOP_DOWNLOADDIR, &typeid(stTravelDownloadDirReq), &typeid(stTravelDownloadDirResp)},
    {18, nullptr, nullptr},
    {-1, nullptr, nullptr},
};

TEST(UIOperationTest, EachKindMakesItsOwnRecordsOnceAndNoKindMakesNone) {
    for (const KindRecords& expected : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(expected.kind));
        CUIOperation operation(nullptr, false, expected.kind);
        // GetRequest and GetResponse make the records on demand; the later calls must answer the
        // same pointers, so each record is made only once.
        stBaseReq* request = operation.GetRequest();
        stBaseResp* response = operation.GetResponse();
        if (expected.request == nullptr) {
            EXPECT_EQ(request, nullptr);
        } else {
            ASSERT_NE(request, nullptr);
            EXPECT_EQ(typeid(*request), *expected.request);
        }
        if (expected.response == nullptr) {
            EXPECT_EQ(response, nullptr);
        } else {
            ASSERT_NE(response, nullptr);
            EXPECT_EQ(typeid(*response), *expected.response);
        }
        EXPECT_EQ(operation.GetRequest(), request);
        EXPECT_EQ(operation.GetResponse(), response);
        // IsOperationKind holds exactly for the rows that have a request type, which rejects 0, 18
        // and -1.
        EXPECT_EQ(IsOperationKind(expected.kind), expected.request != nullptr);
        // After Release both Peek calls answer null; Peek reads without making a record, unlike
        // Get.
        operation.Release();
        EXPECT_EQ(operation.PeekRequest(), nullptr);
        EXPECT_EQ(operation.PeekResponse(), nullptr);
    }
}

TEST(UIOperationTest, CopiesShareTheRecordsAndOnlyReleaseFreesThem) {
    std::atomic<int> deleted{0};
    CUIOperation original = managertest::CountedOperation(nullptr, UIOP_OPENDIR, deleted);
    original.SetResultText("poster's");
    // This copy is made while only the request exists, so it must share the request but not see a
    // response made later.
    CUIOperation early = original;  // taken before the response exists
    stBaseResp* response = original.GetResponse();
    {
        // A copy made after the response exists sees both records and the result text.
        CUIOperation late = original;
        EXPECT_EQ(late.PeekRequest(), original.PeekRequest());
        EXPECT_EQ(late.PeekResponse(), response);
        EXPECT_EQ(late.GetResultText(), "poster's");
    }
    EXPECT_EQ(deleted, 0) << "destroying a copy must not free the records";
    EXPECT_EQ(early.PeekResponse(), nullptr);
    EXPECT_EQ(early.PeekRequest(), original.PeekRequest());

    // Only Release frees: the counter moves from 0 to 1 here, and a second call finds nothing to
    // free.
    original.Release();
    EXPECT_EQ(deleted, 1);
    original.Release();  // nothing left to free
    EXPECT_EQ(deleted, 1);
}

TEST(UIOperationTest, RecordsBuiltElsewhereAreAttachedOnlyToAnOperationWithoutRecords) {
    CUIOperation operation(nullptr, true, UIOP_RENAME);
    auto* own = new stRenameResourceReq;
    own->newName = "b.txt";
    // Attach succeeds because no request has been made yet; the operation then holds this heap
    // record.
    ASSERT_TRUE(operation.Attach(own));
    EXPECT_EQ(operation.RequestAs<stRenameResourceReq>(), own);
    // RequestAs answers the request only when it has the asked type, and null otherwise.
    EXPECT_EQ(operation.RequestAs<stMoveResourceReq>(), nullptr) << "a request of another type is not taken";
    EXPECT_NE(operation.GetResponse(), nullptr) << "the response is still made on demand";

    stRenameResourceReq second;
    // A second request is refused while one is attached, so the stack object is never handed to
    // Release.
    EXPECT_FALSE(operation.Attach(&second));
    EXPECT_EQ(operation.GetRequest(), own);
    operation.Release();

    // The folder upload reports each file with both records of its own.
    CUIOperation file(nullptr, false, UIOP_UPLOAD);
    auto* request = new stUploadReq;
    auto* response = new stUploadResp;
    ASSERT_TRUE(file.Attach(request, response));
    // The copy shares the attached pair, so a Release through the copy frees both heap records.
    CUIOperation copy = file;
    EXPECT_EQ(copy.PeekRequest(), request);
    EXPECT_EQ(copy.PeekResponse(), response);
    copy.Release();
}

}  // namespace
