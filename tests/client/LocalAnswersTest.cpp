// Operations that the cloud tree or a complete local copy answer without the service, and their
// neighbours that must still ask it, checked against the fake service's record of requests.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "client/OperationTexts.h"
#include "tests/client/SignedInManagerTest.h"

namespace {

struct AnswerCase;

class LocalAnswersTest : public managertest::SignedInManagerTest,
                         public ::testing::WithParamInterface<AnswerCase> {
public:
    // The cases of the table below reach these.
    using ServiceTestBed::home_;
    using ServiceTestBed::Service;
    using SignedInManagerTest::m_drive;
    using SignedInManagerTest::m_opener;

    void SetUp() override {
        SignedInManagerTest::SetUp();
        m_docsId = m_drive.AddFolder(m_drive.RootId(), "Docs");
        m_drive.AddFile(m_docsId, "a.txt", "alpha");
        m_drive.AddFile(m_docsId, "b.txt", "bravo!");
    }

    // Lists the root through the manager (the cached root) and keeps its folder Docs, unloaded.
    void LoadRootOnly() {
        m_root = LoadRoot();
        ASSERT_NE(m_root, nullptr);
        m_docs = ChildFolder(m_root, "Docs");
        ASSERT_NE(m_docs, nullptr);
    }
    // The same, and Docs listed with its two files.
    void LoadDocs() {
        LoadRootOnly();
        stTravelDirReq* request = nullptr;
        CUIOperation operation = NewOperation(UIOP_REFRESHDIR, request);
        request->parentId = m_docsId;
        request->folder = m_docs;
        ASSERT_EQ(RunOperation(std::move(operation)).GetResultText(), kTextSuccess);
        m_a = Child(m_docs, "a.txt");
        m_b = Child(m_docs, "b.txt");
    }

    CUIOperation Root(bool force) {
        stTravelDirReq* request = nullptr;
        return NewOperation(UIOP_LOADROOT, request, force);
    }
    CUIOperation OpenFolder(CloudFolderPtr folder, bool force) {
        stTravelDirReq* request = nullptr;
        CUIOperation operation = NewOperation(UIOP_OPENDIR, request, force);
        request->parentId = folder ? folder->GetResourceId() : std::string();
        request->folder = std::move(folder);
        return operation;
    }
    // A download or open of the files, named "a.txt" in a local folder of the test.
    CUIOperation Download(int kind, std::initializer_list<CloudResourcePtr> files) {
        stDownloadReq* request = nullptr;
        CUIOperation operation = NewOperation(kind, request);
        request->resources = files;
        request->localFolder = home_ / "downloads/";
        request->localFileName = "a.txt";
        request->fileSize = 5;
        return operation;
    }
    std::string PutCopy(const CloudResourcePtr& file, std::size_t size) { return PutLocalCopy(file, size); }
    // The file a.txt as a page of a folder download of Docs gives it: below a folder listed on its own.
    CloudResourcePtr FileOfFolderListedOnItsOwn() {
        stTravelDownloadDirReq* request = nullptr;
        CUIOperation operation = NewOperation(UIOP_DOWNLOADDIR, request);
        request->parentId = m_docsId;
        CUIOperation& done = RunOperation(std::move(operation));
        EXPECT_EQ(done.GetResultText(), kTextSuccess);
        return Child(done.ResponseAs<stTravelDownloadDirResp>()->folder, "a.txt");
    }
    // The file a.txt as a search finds it.
    CloudResourcePtr SearchResult() {
        stSearchResReq* request = nullptr;
        CUIOperation operation = NewOperation(UIOP_SEARCH, request);
        request->name = "a.txt";
        const auto& found = RunOperation(std::move(operation)).ResponseAs<stSearchResResp>()->resources;
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }

    std::string m_docsId;
    CloudFolderPtr m_root;
    CloudFolderPtr m_docs;
    CloudResourcePtr m_a;
    CloudResourcePtr m_b;
    std::string m_copy;  // the local copy a case wrote first
};

struct AnswerCase {
    const char* name;
    // Builds the tree and the local copies, then the operation to run.
    std::function<CUIOperation(LocalAnswersTest&)> prepare;
    std::size_t driveRequests;  // asked of the drive paths while the operation ran
    const char* resultText;
    // More checks of the finished operation.
    std::function<void(LocalAnswersTest&, CUIOperation&)> check;
};

// Test names and failure output show the case by its name.
void PrintTo(const AnswerCase& answer, std::ostream* out) {
    *out << answer.name;
}

void ExpectFolder(CUIOperation& done, const CloudFolderPtr& folder) {
    ASSERT_NE(done.ResponseAs<stTravelDirResp>(), nullptr);
    EXPECT_EQ(done.ResponseAs<stTravelDirResp>()->folder, folder);
}

const AnswerCase kCases[] = {
    {"RootCached",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         return t.Root(false);
     },
     0, kTextSuccess,
     [](LocalAnswersTest& t, CUIOperation& done) {
         ExpectFolder(done, t.m_root);
         EXPECT_EQ(GetCachedRoot(), t.m_root);
     }},
    {"RootCachedButForced",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         return t.Root(true);
     },
     1, kTextSuccess,
     [](LocalAnswersTest& t, CUIOperation& done) {
         EXPECT_NE(GetCachedRoot(), t.m_root) << "a forced listing builds a new root";
         ExpectFolder(done, GetCachedRoot());
         EXPECT_EQ(t.Service().RequestsTo("/fs/dir/resources").at(0).Pair("parent_id"), t.m_drive.RootId());
     }},
    {"NoRootCached", [](LocalAnswersTest& t) { return t.Root(false); }, 1, kTextSuccess,
     [](LocalAnswersTest&, CUIOperation& done) { ExpectFolder(done, GetCachedRoot()); }},
    {"FolderLoaded",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         return t.OpenFolder(t.m_docs, false);
     },
     0, kTextSuccess, [](LocalAnswersTest& t, CUIOperation& done) { ExpectFolder(done, t.m_docs); }},
    {"FolderLoadedButForced",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         return t.OpenFolder(t.m_docs, true);
     },
     1, kTextSuccess, [](LocalAnswersTest& t, CUIOperation& done) { ExpectFolder(done, t.m_docs); }},
    {"FolderNotLoaded",
     [](LocalAnswersTest& t) {
         t.LoadRootOnly();
         return t.OpenFolder(t.m_docs, false);
     },
     1, kTextSuccess, [](LocalAnswersTest& t, CUIOperation&) { EXPECT_EQ(t.m_docs->GetChildCount(), 2u); }},
    {"NoFolderNamed", [](LocalAnswersTest& t) { return t.OpenFolder(nullptr, false); }, 0, kTextSuccess,
     [](LocalAnswersTest&, CUIOperation& done) { ExpectFolder(done, nullptr); }},
    {"DownloadOneFileWithCompleteCopy",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.m_copy = t.PutCopy(t.m_a, 5);
         return t.Download(UIOP_DOWNLOAD, {t.m_a});
     },
     0, kTextLocalDownload,
     [](LocalAnswersTest& t, CUIOperation& done) {
         auto* response = done.ResponseAs<stDownloadResp>();
         ASSERT_NE(response, nullptr);
         EXPECT_EQ(response->message, kTextLocalDownload);
         EXPECT_EQ(response->localPath, t.m_copy);
         EXPECT_EQ(response->localFolder, t.home_ / "downloads/");
         EXPECT_EQ(response->localFileName, "a.txt");
         EXPECT_EQ(response->size, 5);
     }},
    {"DownloadTwoFilesWithCompleteCopies",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.PutCopy(t.m_a, 5);
         t.PutCopy(t.m_b, 6);
         return t.Download(UIOP_DOWNLOAD, {t.m_a, t.m_b});
     },
     1, kTextSuccess, nullptr},
    {"DownloadCopyOfAnotherSize",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.PutCopy(t.m_a, 4);
         return t.Download(UIOP_DOWNLOAD, {t.m_a});
     },
     1, kTextSuccess,
     [](LocalAnswersTest&, CUIOperation& done) {
         EXPECT_FALSE(done.ResponseAs<stDownloadResp>()->downloadUrl.empty());
     }},
    {"DownloadSearchResultWithCompleteCopy",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.PutCopy(t.m_a, 5);  // the search result's path leads to the same place
         t.m_a = t.SearchResult();
         return t.Download(UIOP_DOWNLOAD, {t.m_a});
     },
     0, kTextLocalDownload, nullptr},
    {"DownloadFileOfAFolderListedOnItsOwn",
     [](LocalAnswersTest& t) {
         t.LoadRootOnly();
         t.m_a = t.FileOfFolderListedOnItsOwn();
         // Its stand-in parent would send the search for a copy to the root's place: a different file
         // of the same name and size lying there must not be taken for it.
         t.PutCopy(t.m_a, 5);
         return t.Download(UIOP_DOWNLOAD, {t.m_a});
     },
     1, kTextSuccess, nullptr},
    {"OpenOneFileWithCompleteCopy",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.m_copy = t.PutCopy(t.m_a, 5);
         return t.Download(UIOP_OPENFILE, {t.m_a});
     },
     0, kTextLocalOpen,
     [](LocalAnswersTest& t, CUIOperation& done) {
         EXPECT_EQ(t.m_opener.Opened(), std::vector<std::string>{t.m_copy});
         EXPECT_EQ(done.ResponseAs<stDownloadResp>()->message, kTextLocalOpen);
     }},
    {"OpenCompleteCopyThatNoApplicationTakes",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.PutCopy(t.m_a, 5);
         t.m_opener.SetSucceeds(false);
         return t.Download(UIOP_OPENFILE, {t.m_a});
     },
     0, kTextOpenFailed,
     [](LocalAnswersTest& t, CUIOperation&) { EXPECT_EQ(t.m_opener.Opened().size(), 1u); }},
    {"OpenCopyOfAnotherSize",
     [](LocalAnswersTest& t) {
         t.LoadDocs();
         t.PutCopy(t.m_a, 6);
         return t.Download(UIOP_OPENFILE, {t.m_a});
     },
     1, kTextSuccess, [](LocalAnswersTest& t, CUIOperation&) { EXPECT_TRUE(t.m_opener.Opened().empty()); }},
};

TEST_P(LocalAnswersTest, AnswersWithoutTheServiceOnlyWhatTheTreeOrACompleteCopyHolds) {
    const AnswerCase& answer = GetParam();
    CUIOperation operation = answer.prepare(*this);
    if (HasFatalFailure()) {
        return;
    }
    Service().ClearRequests();
    CUIOperation& done = RunOperation(std::move(operation));
    EXPECT_EQ(DriveRequests(), answer.driveRequests);
    EXPECT_EQ(done.GetResultText(), answer.resultText);
    if (answer.check) {
        answer.check(*this, done);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LocalAnswersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
