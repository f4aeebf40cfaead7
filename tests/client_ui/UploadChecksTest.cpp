// The checks before an upload: unreadable files, the single-file limit, the free space (one batch shares
// it), and a name already uploading into the folder; each refusal shows its box with its texts.
#include <gtest/gtest.h>

#include <vector>

#include "ClientUiTest.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/UploadChecks.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test replaces the process-wide message-box runner, so a box is recorded in boxes instead of
// being shown, and it answers as if its first button were pressed.
class UploadChecksTest : public client_ui_test::ClientUiTest {
protected:
    UploadChecksTest() {
        // The runner in place before is kept so the destructor can put it back; otherwise later
        // tests would still push into this fixture's destroyed vector.
        previous_ = SetMsgWndRunner([this](const MsgWndRequest& box) {
            boxes.push_back(box);
            return 1;
        });
    }
    ~UploadChecksTest() override { SetMsgWndRunner(previous_); }

    // The file holds exactly the given number of bytes, so its length is the size the limit and
    // free-space checks compare.
    std::string File(const std::string& name, std::size_t bytes) {
        return folder.WriteFile(name, std::string(bytes, 'x'));
    }

    testsupport::TempFolder folder;
    // The view carries the per-folder table of names being uploaded; Accept marks accepted names
    // in it, and the same-name case depends on the first case's mark.
    CIconViewUI view;
    std::vector<MsgWndRequest> boxes;

private:
    MsgWndRunner previous_;
};

TEST_F(UploadChecksTest, EachRefusalShowsItsBoxAndAcceptedFilesAreMarked) {
    const std::string atLimit = File("at-limit.bin", 100), overLimit = File("over.bin", 101);
    const struct {
        const char* name;
        std::string path;
        std::string folderId;
        bool accepted;
        const wchar_t* box;  // null: none
        std::string reason;
    } cases[] = {
        {"at the limit", atLimit, "f1", true, nullptr, ""},
        {"above the limit", overLimit, "f1", false, L"MWFileOver10G.xml", CUploadChecks::TooLargeText(100)},
        {"missing", folder / "missing.bin", "f1", false, L"MWFileOver10G.xml",
         CUploadChecks::UnreadableText()},
        {"a folder", folder.Path(), "f1", false, L"MWFileOver10G.xml", CUploadChecks::UnreadableText()},
        {"same name again, other case", folder / "AT-LIMIT.bin", "f1", false, L"MWSameFileWarning.xml", ""},
        {"same name into another folder", atLimit, "f2", true, nullptr, ""},
    };
    // A single-file limit of 100 and 1000 bytes free: the 100-byte file passes and the 101-byte
    // one fails, for example.
    CUploadChecks checks({100, 1000}, view, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the size check below counts only the boxes of this case.
        boxes.clear();
        std::int64_t size = -7;
        // The name is what follows the last '/'; for the folder case it is the folder's own name.
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        // AT-LIMIT.bin differs from at-limit.bin, marked in f1 by the first case, only by letter
        // case, so on disk it is a separate file that must exist.
        if (c.box != nullptr && std::wstring(c.box) == L"MWSameFileWarning.xml") {
            File(name, 5);  // the file must be readable for the name check to be reached
        }
        EXPECT_EQ(checks.Accept(c.path, c.folderId, name, size), c.accepted);
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].skinFile, c.box);
            EXPECT_EQ(boxes[0].secondText, c.reason);
            // The same-name box has no reason text, so only the refusals with a reason are checked
            // for naming the path.
            if (c.reason.size() > 0) {
                EXPECT_EQ(boxes[0].firstText, c.path) << "the box names the local file";
            }
        }
    }
    // 4096 MiB stays in M with two decimals instead of moving to a larger unit.
    EXPECT_EQ(CUploadChecks::TooLargeText(4096LL * 1024 * 1024), "上传失败,上传单个文件大小限制为:4096.00M");
}

TEST_F(UploadChecksTest, OneBatchSharesTheFreeSpace) {
    const std::string a = File("a.bin", 40), b = File("b.bin", 40), c = File("c.bin", 21);
    // Here the limit is 1000 and 100 bytes are free, shared by every Accept on this object: 100 −
    // 40 − 21 leaves 39. The order a, c, b is what makes b the refused file.
    CUploadChecks checks({1000, 100}, view, 0);
    std::int64_t size = 0;
    EXPECT_TRUE(checks.Accept(a, "f", "a.bin", size));
    EXPECT_EQ(size, 40);
    EXPECT_TRUE(checks.Accept(c, "f", "c.bin", size)) << "60 free: 21 fits";
    EXPECT_FALSE(checks.Accept(b, "f", "b.bin", size)) << "39 free: 40 does not fit";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].secondText, CUploadChecks::NoSpaceText(39));
    // MarkFileUploading returns false only when the name was not marked yet, which shows b was
    // never marked.
    EXPECT_FALSE(view.MarkFileUploading("f", "b.bin")) << "a refused file is not marked";
}

}  // namespace
