// Local places of cloud files under the private work folder.
#include "client/LocalPaths.h"

#include <sys/stat.h>

#include <filesystem>

#include "Modules/CloudFile.h"
#include "Modules/CloudFolder.h"
#include "platform/Paths.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds a root named 我的云盘 holding Docs and points the temporary work folder at the test's private
// work folder.
class LocalPathsTest : public testsupport::PrivateHomeTest {
protected:
    LocalPathsTest() {
        // Kept with a trailing slash, because expected paths are built as m_work plus a relative
        // path and GetTempWorkFolder is expected to answer this exact string.
        m_work = GetWorkFolder() + "/";
        SetTempWorkFolder(GetWorkFolder());
        m_root = Folder("root", "我的云盘");
        m_docs = Folder("docs", "Docs");
        m_root->AddResource(m_docs, false);
    }
    // Clears the global work folder so the next test starts without one.
    ~LocalPathsTest() override { SetTempWorkFolder(""); }

    static CloudFolderPtr Folder(const std::string& id, const std::string& name) {
        auto folder = std::make_shared<CCloudFolder>(id);
        folder->SetName(name);
        return folder;
    }
    static CloudFilePtr File(const std::string& id, const std::string& name, std::int64_t size) {
        auto file = std::make_shared<CCloudFile>(id);
        file->SetName(name);
        file->SetSize(size);
        return file;
    }
    // Writes a file of the given size at a path below the work folder, making its folders.
    std::string Put(const std::string& relative, std::size_t size) {
        const std::string path = m_work + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        m_temp.WriteFile("x", std::string(size, 'x'));
        std::filesystem::rename(m_temp / "x", path);
        return path;
    }

    std::string m_work;
    CloudFolderPtr m_root;
    CloudFolderPtr m_docs;
};

TEST_F(LocalPathsTest, FolderPathMirrorsTheCloudFoldersUnderTheWorkFolder) {
    auto inRoot = File("a", "a.txt", 1);
    auto inDocs = File("b", "a.txt", 1);
    m_root->AddResource(inRoot, false);
    m_docs->AddResource(inDocs, false);

    EXPECT_EQ(GetTempWorkFolder(), m_work);
    // Both files are named a.txt but hang from different parents, so they map to different
    // folders.
    EXPECT_EQ(GetLocalFolderPath(inRoot.get()), m_work + "我的云盘/");
    EXPECT_EQ(GetLocalFolderPath(inDocs.get()), m_work + "我的云盘/Docs/");
    EXPECT_EQ(GetLocalFolderPath(nullptr), "");
    // The root and nodes outside the tree have no folder of their own.
    EXPECT_EQ(GetLocalFolderPath(m_root.get()), m_work);
}

// Each case gives a hostile folder and file name and the single component each becomes. ".."
// becomes "_..", "../../etc" becomes ".._.._etc", "/abs" becomes "_abs", "a/b" becomes "a_b", ""
// becomes "_" and "." becomes "_.". Backslash and space are kept.
TEST_F(LocalPathsTest, EveryNameBecomesOneComponentInsideTheWorkFolder) {
    struct Case {
        const char* folderName;
        const char* fileName;
        const char* expected;  // below the work folder
    };
    const Case cases[] = {
        {"..", "..", "我的云盘/Docs/_../_.."},     {"../../etc", "passwd", "我的云盘/Docs/.._.._etc/passwd"},
        {"/abs", "a/b", "我的云盘/Docs/_abs/a_b"}, {"", ".", "我的云盘/Docs/_/_."},
        {"a\\b", "c d", "我的云盘/Docs/a\\b/c d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderName);
        // The id is derived from the folder name so that each case's folder is a distinct node.
        auto folder = Folder(std::string("id") + c.folderName, c.folderName);
        m_docs->AddResource(folder, false);
        auto file = File("f", c.fileName, 4);
        folder->AddResource(file, false);
        // Four bytes match the file size of 4, so the copy counts as complete and the lookup must
        // find it at this exact path.
        const std::string path = Put(c.expected, 4);
        EXPECT_EQ(GetLocalFileCopy(file.get()), path);
        const auto canonical = std::filesystem::weakly_canonical(path).string();
        // The rfind at position 0 is a prefix test: the resolved path must still start with the
        // work folder.
        EXPECT_EQ(canonical.rfind(m_work, 0), 0u) << canonical;
        // Removing the folder leaves Docs holding only the next case's folder.
        m_docs->RemoveChild(folder.get());
    }
}

// Checks in turn a missing file, a shorter one (9 of 10 bytes), an exact one, a null node, a link,
// a FIFO and a directory.
TEST_F(LocalPathsTest, OnlyACompleteRegularFileIsALocalCopy) {
    auto file = File("a", "a.bin", 10);
    m_docs->AddResource(file, false);
    const std::string place = m_work + "我的云盘/Docs/a.bin";

    EXPECT_EQ(GetLocalFileCopy(file.get()), "");  // nothing there
    Put("我的云盘/Docs/a.bin", 9);
    EXPECT_EQ(GetLocalFileCopy(file.get()), "");  // shorter
    std::filesystem::remove(place);
    Put("我的云盘/Docs/a.bin", 10);
    EXPECT_EQ(GetLocalFileCopy(file.get()), place);
    EXPECT_EQ(GetLocalFileCopy(nullptr), "");

    std::filesystem::remove(place);
    const std::string elsewhere = Put("other.bin", 10);
    std::filesystem::create_symlink(elsewhere, place);
    // The link points at a complete 10-byte regular file, yet it is still rejected.
    EXPECT_EQ(GetLocalFileCopy(file.get()), "");  // a link is not our copy

    std::filesystem::remove(place);
    ASSERT_EQ(mkfifo(place.c_str(), 0600), 0);
    // Opening a FIFO for reading would block until a writer appears, so the check has to decide
    // from the file's type alone.
    EXPECT_EQ(GetLocalFileCopy(file.get()), "");  // answered at once, never opened

    std::filesystem::remove(place);
    std::filesystem::create_directory(place);
    auto folder = Folder("a.bin", "a.bin");
    m_docs->AddResource(folder, false);
    // A folder node whose place holds a directory still has no local copy.
    EXPECT_EQ(GetLocalFileCopy(folder.get()), "");
}

// A node with a set path is placed by that path, not by a parent chain. Only the copy under
// 我的云盘/a/b is found, never the same-named file at the top.
TEST_F(LocalPathsTest, SearchResultsUseTheirPathAndNodesWithoutPlaceHaveNoCopy) {
    const std::string copy = Put("我的云盘/a/b/r.txt", 3);
    Put("r.txt", 3);  // another file of that name at the top of the work folder

    auto result = File("r", "r.txt", 3);
    result->SetPath("我的云盘/a/b");
    EXPECT_EQ(GetLocalFolderPath(result.get()), m_work + "我的云盘/a/b/");
    EXPECT_EQ(GetLocalFileCopy(result.get()), copy);

    auto rootResult = File("r2", "x.txt", 3);
    rootResult->SetPath("我的云盘/");
    // A path ending in a slash still yields a single slash before the file's place.
    EXPECT_EQ(GetLocalFolderPath(rootResult.get()), m_work + "我的云盘/");

    auto placeless = File("r3", "r.txt", 3);
    // With neither parent nor path, the node has no place, even though r.txt exists at the top of
    // the work folder.
    EXPECT_EQ(GetLocalFileCopy(placeless.get()), "");
}

TEST_F(LocalPathsTest, NothingHasALocalPlaceBeforeTheWorkFolderIsSet) {
    // Clearing the work folder makes every lookup answer an empty string.
    SetTempWorkFolder("");
    auto file = File("a", "a.txt", 1);
    m_docs->AddResource(file, false);
    EXPECT_EQ(GetTempWorkFolder(), "");
    EXPECT_EQ(GetLocalFolderPath(file.get()), "");
    EXPECT_EQ(GetLocalFileCopy(file.get()), "");
}

}  // namespace
