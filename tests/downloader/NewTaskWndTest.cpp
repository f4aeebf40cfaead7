// The new-task dialog on the headless backend, its pre-request answered by the fake service.
#include "downloader/NewTaskWnd.h"

#include <sys/stat.h>

#include "downloader/FolderSpace.h"
#include "platform/FileUtil.h"
#include "tests/downloader/ShellTestBed.h"
#include "uilib/UiLib.h"

namespace {

// Open creates and shows the dialog without a modal loop, then pumps once. OpenAnswered also pumps
// until the pre-request's answer has arrived, which the OK checks need because OK stays disabled
// until then.
class NewTaskWndTest : public shelltest::ShellTestBed {
protected:
    // A dialog for the request, created and shown (not modal); the object stays the test's.
    HWND Open(CNewTaskWnd& dialog, const std::string& address, const std::string& folder,
              const std::string& name) {
        dialog.SetTaskInfo(address, folder, name);
        HWND hwnd = dialog.Create(0, L"", UiLib::UI_WNDSTYLE_DIALOG, 0);
        m_ui->PumpUntilIdle();
        return hwnd;
    }
    HWND OpenAnswered(CNewTaskWnd& dialog, const std::string& address, const std::string& folder,
                      const std::string& name) {
        HWND hwnd = Open(dialog, address, folder, name);
        // A timed-out wait is recorded as a failure, but the handle is still returned so that the
        // caller's checks run.
        EXPECT_TRUE(PumpUntil([&] { return IsAnswered(hwnd); }));
        return hwnd;
    }
    bool OkEnabled(HWND dialog) { return Control(dialog, L"BtnOK")->IsEnabled(); }
    std::uint32_t DiskSpaceColour(HWND dialog) {
        // The cast yields null if TxtDiskSpace is not a label.
        return dynamic_cast<UiLib::CLabelUI*>(Control(dialog, L"TxtDiskSpace"))->GetTextColor();
    }

    // 1024 bytes, shown as 1.00KB once the answer has arrived.
    const std::string m_file = std::string(1024, 'f');
};

TEST_F(NewTaskWndTest, ShowsTheRequestAndKeepsOkDisabledUntilTheSizeIsKnown) {
    ScriptedReply slow;
    slow.body = m_file;
    slow.contentType = "application/octet-stream";
    // The delay lets the dialog be checked in its unanswered state first.
    slow.delay = std::chrono::seconds(3);  // the answer comes well after the dialog has shown
    Service().Script("/content/a.bin", slow);
    const std::string folder = m_files / "not/yet";
    CNewTaskWnd dialog;
    HWND hwnd = Open(dialog, Service().BaseUrl() + "/content/a.bin", folder, "报告.pdf");
    EXPECT_EQ(TextOf(hwnd, L"EdtFileName"), L"报告.pdf");
    EXPECT_EQ(TextOf(hwnd, L"EditFilePath"), UiLib::Utf8ToWide(folder));
    EXPECT_EQ(TextOf(hwnd, L"TxtFileSize"), L"大小 ");
    EXPECT_FALSE(OkEnabled(hwnd));
    // The free space is that of the nearest folder that exists; nothing is made before OK.
    const std::wstring space = TextOf(hwnd, L"TxtDiskSpace");
    // The free-space line begins with the mount point of m_files followed by a fixed label, and
    // ends in 'G'. "not/yet" does not exist, so the space is that of m_files.
    EXPECT_EQ(space.find(UiLib::Utf8ToWide(MountPointOf(m_files.Path()) + "盘剩余空间: ")), 0u) << space;
    EXPECT_EQ(space.back(), L'G');
    EXPECT_FALSE(IsFolder(folder));

    ASSERT_TRUE(PumpUntil([&] { return IsAnswered(hwnd); }));
    EXPECT_EQ(TextOf(hwnd, L"TxtFileSize"), L"大小: 1.00KB");
    EXPECT_EQ(TextOf(hwnd, L"TxtError"), L"");
    EXPECT_TRUE(OkEnabled(hwnd));
    // The answered size is also stored in the task info.
    EXPECT_EQ(dialog.GetTaskInfo().fileSize, 1024u);
    // Neither showing the dialog nor receiving the answer creates the folder.
    EXPECT_FALSE(IsFolder(folder));
}

TEST_F(NewTaskWndTest, AnswersWithoutAUsableSizeKeepOkDisabledAndSayWhy) {
    ScriptedReply noSize = ScriptedReply::Json("{\"errCode\":5}");
    noSize.chunked = true;
    struct Case {
        const char* name;
        ScriptedReply reply;
        const wchar_t* size;
        const wchar_t* error;
    };
    // Each failure shows a size of 0Bytes and an error line. For a refused request the line
    // carries the HTTP status, 404. For no answer it carries the transport's error code, 28, which
    // in libcurl is CURLE_OPERATION_TIMEDOUT.
    const std::vector<Case> cases = {
        {"no length, errCode 5", noSize, L"大小: 0Bytes", L"文件下载信息获取失败."},
        {"not found", ScriptedReply::Status(404, "no"), L"大小: 0Bytes", L"下载请求错误,错误码:404"},
        {"no answer in time (the transport's time-out)", SilentReply(), L"大小: 0Bytes",
         L"下载请求错误,错误码:28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply with a delay is given the short limits, so it ends in the transport's time-out
        // within the test.
        if (c.reply.delay.count() > 0) {
            UseShortPreRequestLimits();
        }
        Service().Script("/content/b.bin", c.reply);
        CNewTaskWnd dialog;
        HWND hwnd = OpenAnswered(dialog, Service().BaseUrl() + "/content/b.bin", m_files.Path(), "b.bin");
        EXPECT_EQ(TextOf(hwnd, L"TxtFileSize"), c.size);
        EXPECT_EQ(TextOf(hwnd, L"TxtError"), c.error);
        EXPECT_FALSE(OkEnabled(hwnd));
        ClickControl(hwnd, L"BtnOK");
        EXPECT_TRUE(::IsWindow(hwnd));  // a disabled OK does nothing
        // A dialog shown without a modal loop is not ended by anything else, so each case destroys
        // its own.
        dialog.DestroyWindow();
    }
}

TEST_F(NewTaskWndTest, OkChecksComeInOrderAndTheFirstFailureKeepsTheDialogOpen) {
    const std::string address = ServeContent("/content/c.bin", m_file);
    // "occupied" is a file, so no folder can be used or made at or below it.
    m_files.WriteFile("occupied", "a file where a folder should be");
    mkdir((m_files / "target").c_str(), 0755);
    // The existing file trips the exists check. Its content is checked at the end to show that it
    // was not overwritten.
    m_files.WriteFile("target/exists.bin", "old");
    struct Case {
        const char* name;
        std::string folder;
        std::optional<std::wstring> editedName;  // nothing: keep the request's name
        const wchar_t* diskSpace;  // expected on the free-space line; null: the free space stays shown
        const wchar_t* error;
    };
    // Folder failures are reported on the free-space line and leave the error line empty. Name and
    // existing-file failures use the error line, and the free space stays shown.
    const std::vector<Case> cases = {
        {"no room (a file system without free space)", "/proc/orvane-test/downloads", std::nullopt,
         L"保存目录空间不足!请重新选择.", L""},
        {"a file in place of the folder", m_files / "occupied", std::nullopt, L"无效的保存路径!请重新选择.",
         L""},
        {"a folder that cannot be made", m_files / "occupied/sub", std::nullopt,
         L"无效的保存路径,请重新选择.", L""},
        {"a name with a slash", m_files / "target", L"../escape.bin", nullptr, L"请输入正确的文件保存名!"},
        {"a name that is ..", m_files / "target", L"..", nullptr, L"请输入正确的文件保存名!"},
        {"an empty name", m_files / "target", L"", nullptr, L"请输入正确的文件保存名!"},
        {"a name that shows as invoiceexe.jpg", m_files / "target", L"invoice\u202Egpj.exe", nullptr,
         L"请输入正确的文件保存名!"},
        {"a name with a line break", m_files / "target", L"c\n.bin", nullptr, L"请输入正确的文件保存名!"},
        {"a name with an isolate", m_files / "target", L"c\u2067.bin", nullptr, L"请输入正确的文件保存名!"},
        {"the file exists", m_files / "target", L"exists.bin", nullptr, L"该文件已存在!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewTaskWnd dialog;
        HWND hwnd = OpenAnswered(dialog, address, c.folder, "c.bin");
        // Every case starts answered with OK enabled, so any failure comes from the OK checks.
        ASSERT_TRUE(OkEnabled(hwnd));
        if (c.editedName) {
            Control(hwnd, L"EdtFileName")->SetText(*c.editedName);
        }
        ClickControl(hwnd, L"BtnOK");
        EXPECT_TRUE(::IsWindow(hwnd));
        if (c.diskSpace != nullptr) {
            EXPECT_EQ(TextOf(hwnd, L"TxtDiskSpace"), c.diskSpace);
            // A folder failure also sets this colour value on the free-space line.
            EXPECT_EQ(DiskSpaceColour(hwnd), 0xFFEA393Au);
        }
        EXPECT_EQ(TextOf(hwnd, L"TxtError"), c.error);
        dialog.DestroyWindow();
    }
    // Failed checks create nothing: "occupied/sub" is absent, and the existing file still holds
    // "old".
    EXPECT_FALSE(IsFolder(m_files / "occupied/sub"));
    EXPECT_EQ(testsupport::FileContents(m_files / "target/exists.bin"), "old");
}

TEST_F(NewTaskWndTest, OkMakesTheMissingFolderAndClosesWithTheConfirmedValues) {
    const std::string address = ServeContent("/content/d.bin", m_file);
    const std::string folder = m_files / "new/deeper";  // no trailing "/"
    CNewTaskWnd dialog;
    dialog.SetTaskInfo(address, folder, "d.bin");
    ASSERT_NE(dialog.Create(0, L"", UiLib::UI_WNDSTYLE_DIALOG, 0), 0u);
    // Runs inside the modal loop once the answer has arrived. The folder must still be missing
    // here, because only OK makes it.
    WhenDialogAnswered([&](HWND hwnd) {
        EXPECT_FALSE(IsFolder(folder));
        Control(hwnd, L"EdtFileName")->SetText(L"改名.bin");
        ClickControl(hwnd, L"BtnOK");
    });
    // ShowModal returns the dialog's end code, which is IDOK only after every check has passed.
    EXPECT_EQ(dialog.ShowModal(), UiLib::IDOK);
    EXPECT_TRUE(IsFolder(folder));
    const stNewTaskInfo& info = dialog.GetTaskInfo();
    // The folder is confirmed with one trailing slash added, and the edited name replaces the
    // request's.
    EXPECT_EQ(info.folder, folder + "/");
    EXPECT_EQ(info.fileName, "改名.bin");
    EXPECT_EQ(info.address, address);
    EXPECT_EQ(info.fileSize, 1024u);
    EXPECT_EQ(info.httpStatus, 200);
}

TEST_F(NewTaskWndTest, CancelAndTheCloseButtonCloseWithoutOk) {
    const std::string address = ServeContent("/content/e.bin", m_file);
    // Each button and the end code that ShowModal must return for it.
    const std::vector<std::pair<std::wstring, UINT>> buttons = {{L"BtnCancel", UiLib::IDCANCEL},
                                                                {L"SysCloseBtn", UiLib::IDCLOSE}};
    for (const auto& [button, code] : buttons) {
        CNewTaskWnd dialog;
        dialog.SetTaskInfo(address, m_files / "never", "e.bin");
        ASSERT_NE(dialog.Create(0, L"", UiLib::UI_WNDSTYLE_DIALOG, 0), 0u);
        // Structured bindings cannot be captured directly before C++20, so the name is copied in
        // through an init-capture.
        WhenDialogAnswered([&, name = button](HWND hwnd) { ClickControl(hwnd, name); });
        EXPECT_EQ(dialog.ShowModal(), code);
    }
    // Neither way of closing creates the requested folder.
    EXPECT_FALSE(IsFolder(m_files / "never"));
}

TEST_F(NewTaskWndTest, BrowseTakesTheChosenFolderWithOneTrailingSlash) {
    const std::string address = ServeContent("/content/f.bin", m_file);
    mkdir((m_files / "chosen").c_str(), 0755);
    struct Case {
        const char* name;
        std::string chosen;  // the chooser's answer; empty: cancelled
        std::string shown;
        std::string kept;
    };
    // Neither "requested" nor "missing" exists, so the chooser's starting folder is m_files, the
    // nearest ancestor that does exist.
    const std::string requested = m_files / "requested/missing";
    // A chosen folder is shown as given and kept with one trailing slash, and "/" is kept as it
    // is. A cancelled choice leaves the requested folder shown and keeps it with a slash added.
    const std::vector<Case> cases = {
        {"a folder", m_files / "chosen", m_files / "chosen", m_files / "chosen/"},
        {"the root", "/", "/", "/"},
        {"cancelled", "", requested, requested + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UiLib::FolderDialogSpec> asked;
        // Records each chooser request and answers with the case's folder.
        m_ui->SetFolderDialogHandler([&](const UiLib::FolderDialogSpec& spec) {
            asked.push_back(spec);
            return c.chosen;
        });
        CNewTaskWnd dialog;
        HWND hwnd = OpenAnswered(dialog, address, requested, "f.bin");
        ClickControl(hwnd, L"BtnBrowser");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, L"请选择保存位置");
        EXPECT_EQ(asked[0].initialFolder, m_files.Path());  // the nearest folder that exists
        EXPECT_EQ(asked[0].owner, hwnd);
        EXPECT_EQ(TextOf(hwnd, L"EditFilePath"), UiLib::Utf8ToWide(c.shown));
        EXPECT_EQ(dialog.GetTaskInfo().folder, c.kept);
        // After browsing, the free-space line still carries its label.
        EXPECT_EQ(TextOf(hwnd, L"TxtDiskSpace").find(L"盘剩余空间: ") != std::wstring::npos, true);
        dialog.DestroyWindow();
    }
}

TEST_F(NewTaskWndTest, AnAnswerForADialogThatIsGoneIsDropped) {
    // Closed before the answer: the pre-request is cut short and nothing reaches a window.
    Service().Script("/content/g.bin", SilentReply());
    {
        CNewTaskWnd dialog;
        HWND hwnd = Open(dialog, Service().BaseUrl() + "/content/g.bin", m_files.Path(), "g.bin");
        // Waiting until the service holds the request makes the cancel land in the middle of the
        // transfer.
        ASSERT_TRUE(Service().WaitForRequests(1, std::chrono::seconds(10)));
        ClickControl(hwnd, L"BtnCancel");
        EXPECT_FALSE(::IsWindow(hwnd));
    }
    const auto start = std::chrono::steady_clock::now();
    // The ten-second bound shows that closing the dialog ended its transfer.
    JoinAbandonedPreRequests();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // Answered while the window goes: the answer waits in the queue and is freed unread.
    const std::string address = ServeContent("/content/h.bin", m_file);
    CNewTaskWnd dialog;
    HWND hwnd = Open(dialog, address, m_files.Path(), "h.bin");
    auto queue = UiLib::CMessageQueue::Current();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Spins until the answer is queued but not yet handled.
    while (!queue->HasWork() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(queue->HasWork());
    // The window is destroyed before pumping, so the queued answer is handled only after the
    // window is gone.
    dialog.DestroyWindow();
    m_ui->PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(hwnd));
    // httpStatus stays 0, the value it had before any answer.
    EXPECT_EQ(dialog.GetTaskInfo().httpStatus, 0);  // the answer never reached the dialog
}

}  // namespace
