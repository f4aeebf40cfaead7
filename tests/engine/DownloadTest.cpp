#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "tests/engine/NginxFixture.h"

using enginetest::FileExists;
using enginetest::ReadWholeFile;
using enginetest::Sha256;
using enginetest::Sha256OfFile;
using enginetest::WaitForRunEnd;
using enginetest::WaitUntil;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

int CountLogLines(const std::vector<std::string>& log, const std::string& text) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

}  // namespace

using DownloadTest = NginxFixture;

TEST_F(DownloadTest, DownloadsAFileAndMovesItIntoPlace) {
    std::string content = Serve("file.bin", 3 * 1024 * 1024 + 17);
    WriteBytes(Downloads() + "file.bin", "an older file of that name");
    std::uint32_t id = AddDownload("/file.bin", "file.bin", content.size());
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(Sha256OfFile(Downloads() + "file.bin"), Sha256(content));
    EXPECT_FALSE(FileExists(Downloads() + "file.bin.tmp"));
    std::uint64_t total = 0, completed = 0, previous = 0;
    ASSERT_TRUE(m_manager->GetTaskSizeInfo(id, total, completed, previous));
    EXPECT_EQ(total, content.size());
    EXPECT_EQ(completed, content.size());
    EXPECT_EQ(CountLogLines(m_nginx->AccessLogOfAtLeast(1), "/file.bin \"bytes=0-\" 206"), 1);
}

TEST_F(DownloadTest, ResumesFromTheTemporaryFileWithAnOpenRange) {
    std::string content = Serve("resume.bin", 2 * 1024 * 1024 + 5);
    const std::size_t cut = 777777;
    WriteBytes(Downloads() + "resume.bin.tmp", content.substr(0, cut));
    std::uint32_t id = AddDownload("/resume.bin", "resume.bin", content.size());
    // The first poll reports the resumed size as the previous sample.
    std::uint64_t total = 0, completed = 0, previous = 0;
    ASSERT_TRUE(WaitUntil([&] {
        m_manager->GetTaskSizeInfo(id, total, completed, previous);
        return enginetest::StateOf(*m_manager, id) != TDS_WAITING;
    }));
    EXPECT_GE(previous, std::min<std::uint64_t>(cut, completed));
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(Sha256OfFile(Downloads() + "resume.bin"), Sha256(content));
    EXPECT_EQ(CountLogLines(m_nginx->AccessLogOfAtLeast(1), "/resume.bin \"bytes=777777-\" 206"), 1);
}

TEST_F(DownloadTest, APausedTransferResumesWhereItStopped) {
    // The first request runs at 1 KiB/s for a minute, so the pause comes long before its end however
    // loaded the machine is; the resume is served at full speed.
    std::string content = Serve("paced.bin", 60 * 1024);
    std::uint32_t id = AddDownload("/slowstart/paced.bin", "paced.bin", content.size());
    std::uint64_t total = 0, completed = 0, previous = 0;
    ASSERT_TRUE(WaitUntil([&] {
        m_manager->GetTaskSizeInfo(id, total, completed, previous);
        return completed > 0;
    }));
    m_manager->PauseTask(id);
    // Wait until the run has ended (a resume is refused while a worker holds the task).
    ContinueWhenReleased(id);
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(ReadWholeFile(Downloads() + "paced.bin"), content);
    std::vector<std::string> log = m_nginx->AccessLogOfAtLeast(2);
    ASSERT_EQ(log.size(), 2u);
    // nginx logs the aborted first request when it notices the close, which may come after the resume.
    const std::string resumed = log[0].find("\"bytes=0-\"") != std::string::npos ? log[1] : log[0];
    std::size_t from = resumed.find("bytes=");
    ASSERT_NE(from, std::string::npos) << resumed;
    unsigned long long offset = std::stoull(resumed.substr(from + 6));
    EXPECT_GT(offset, 0u);
    EXPECT_LT(offset, content.size());
    EXPECT_NE(resumed.find(" 206"), std::string::npos) << resumed;
}

TEST_F(DownloadTest, AServerIgnoringTheRangeRestartsTheFileFromZero) {
    std::string content = Serve("whole.bin", 100000);
    WriteBytes(Downloads() + "whole.bin.tmp", std::string(40000, 'x'));
    std::uint32_t id = AddDownload("/norange/whole.bin", "whole.bin", content.size());
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(Sha256OfFile(Downloads() + "whole.bin"), Sha256(content));
    EXPECT_EQ(CountLogLines(m_nginx->AccessLogOfAtLeast(1), "/norange/whole.bin \"bytes=40000-\" 200"), 1);
}

// An error status ends the run at once. nginx answers a range that starts at or past the end with 416
// and "Content-Range: bytes */length": when the temporary file holds exactly that length (a download of
// unknown length whose earlier run got every byte but not the end of the body), the file is whole.
TEST_F(DownloadTest, ErrorStatusFailsAtOnceUnlessA416ShowsTheFileWhole) {
    struct Case {
        const char* what;
        std::size_t served;     // bytes nginx has (0: no file, 404)
        std::uint64_t total;    // size the caller announces (0: unknown)
        std::size_t temporary;  // bytes already in the temporary file, the start of the content
        bool keepTempFile;
        _TASKDOWNLOADSTATE state;
        const char* logged;
    };
    const Case cases[] = {
        {"404", 0, 500, 100, false, TDS_FAILED, "\"bytes=100-\" 404"},
        {"404 kept", 0, 500, 100, true, TDS_FAILED, "\"bytes=100-\" 404"},
        {"416 of content shorter than announced", 1000, 2000, 1000, false, TDS_FAILED, "\"bytes=1000-\" 416"},
        {"416 kept", 1000, 2000, 1000, true, TDS_FAILED, "\"bytes=1000-\" 416"},
        {"416 with more held than the content", 1000, 0, 1500, false, TDS_FAILED, "\"bytes=1500-\" 416"},
        {"416 with the whole content held", 1000, 0, 1000, false, TDS_COMPLETED, "\"bytes=1000-\" 416"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(index++);
        const std::string content = c.served != 0 ? Serve(name, c.served) : std::string();
        std::string held = content.substr(0, c.temporary);
        held.resize(c.temporary, 'a');  // beyond the content: bytes of no file
        const std::string temporary = Downloads() + name + ".tmp";
        WriteBytes(temporary, held);
        std::uint32_t id = AddDownload("/" + name, name, c.total, c.keepTempFile);
        EXPECT_EQ(WaitForRunEnd(*m_manager, id), c.state);
        EXPECT_EQ(FileExists(temporary), c.state == TDS_FAILED && c.keepTempFile);
        if (c.state == TDS_COMPLETED) {
            EXPECT_EQ(ReadWholeFile(Downloads() + name), content);
        } else {
            EXPECT_FALSE(FileExists(Downloads() + name));
        }
        EXPECT_EQ(CountLogLines(m_nginx->AccessLogOfAtLeast(index), "/" + name + " " + c.logged), 1);
    }
}

TEST_F(DownloadTest, ARefusedConnectionFailsAfterFiveRetriesAndKeepsTheTemporaryFile) {
    const int port = m_nginx->Port();
    m_nginx->Stop();
    WriteBytes(Downloads() + "gone.bin.tmp", "abc");
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/gone.bin";
    std::string tag, dir = Downloads(), name = "gone.bin";
    std::uint32_t id = m_manager->AddDLtask(url, tag, dir, name, 10, false, false);
    EXPECT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    EXPECT_EQ(ReadWholeFile(Downloads() + "gone.bin.tmp"), "abc");
    EXPECT_TRUE(TraceContains("RetryCount[5],CurrentSize[3]."));
    EXPECT_FALSE(TraceContains("RetryCount[6]"));
}

// A size of 0 means the length is unknown: the content is asked for whole and read until the server ends
// it; the task's total stays 0 (no percentage) while its completed size counts the bytes.
TEST_F(DownloadTest, ALengthGivenAsZeroIsReadUntilTheBodyEnds) {
    struct Case {
        const char* name;
        std::size_t length;
    };
    std::size_t requests = 0;
    for (const Case& test : {Case{"empty", 0}, Case{"archive", 3 * 1024 * 1024 + 17}}) {
        SCOPED_TRACE(test.name);
        const std::string name = std::string(test.name) + ".bin";
        const std::string content = Serve(name, test.length);
        WriteBytes(Downloads() + name, "an older file of that name");
        std::uint32_t id = AddDownload("/" + name, name, 0);
        ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
        EXPECT_EQ(Sha256OfFile(Downloads() + name), Sha256(content));
        EXPECT_FALSE(FileExists(Downloads() + name + ".tmp"));
        std::uint64_t total = 1, completed = 0, previous = 0;
        ASSERT_TRUE(m_manager->GetTaskSizeInfo(id, total, completed, previous));
        EXPECT_EQ(total, 0u);
        EXPECT_EQ(completed, content.size());
        EXPECT_EQ(CountLogLines(m_nginx->AccessLogOfAtLeast(++requests), "/" + name + " \"-\" 200"), 1);
    }
    // Without a folder to write into, the task fails before any request.
    std::string url = m_nginx->Url("/whatever"), tag, dir = Downloads() + "missing-folder/", name = "x";
    std::uint32_t failing = m_manager->AddDLtask(url, tag, dir, name, 0, false, false);
    EXPECT_EQ(WaitForRunEnd(*m_manager, failing), TDS_FAILED);
    EXPECT_EQ(CountLogLines(m_nginx->AccessLog(), "/whatever"), 0);
}

TEST_F(DownloadTest, FinishedContentNeedsNoRequest) {
    // A complete temporary file is moved into place.
    std::string content = Serve("done.bin", 5000);
    WriteBytes(Downloads() + "done.bin.tmp", content);
    std::uint32_t id = AddDownload("/done.bin", "done.bin", content.size());
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(ReadWholeFile(Downloads() + "done.bin"), content);
    EXPECT_FALSE(FileExists(Downloads() + "done.bin.tmp"));
    // Continuing a completed download finds the file complete and completes again.
    ContinueWhenReleased(id);
    EXPECT_TRUE(WaitUntil([&] { return enginetest::StateOf(*m_manager, id) == TDS_COMPLETED; }));
    EXPECT_TRUE(TraceContains("need not to restart"));
    EXPECT_TRUE(m_nginx->AccessLog().empty());
}

TEST_F(DownloadTest, AMissingTemporaryFileOfAnUnfinishedTargetStartsOver) {
    std::string content = Serve("again.bin", 5000);
    std::uint32_t id = AddDownload("/again.bin", "again.bin", content.size());
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    WriteBytes(Downloads() + "again.bin", "short");
    ContinueWhenReleased(id);
    ASSERT_TRUE(WaitUntil([&] { return TraceContains("'s state error,temporary files missed."); }));
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(ReadWholeFile(Downloads() + "again.bin"), content);
    EXPECT_EQ(CountLogLines(m_nginx->AccessLogOfAtLeast(2), "/again.bin \"bytes=0-\" 206"), 2);
}

TEST_F(DownloadTest, ATemporaryPathThatIsNoRegularFileIsNeverOpened) {
    std::string content = Serve("link.bin", 100);
    const std::string victim = m_folder / "victim";
    WriteBytes(victim, "precious");
    ASSERT_EQ(symlink(victim.c_str(), (Downloads() + "link.bin.tmp").c_str()), 0);
    std::uint32_t viaLink = AddDownload("/link.bin", "link.bin", content.size());
    EXPECT_EQ(WaitForRunEnd(*m_manager, viaLink), TDS_FAILED);
    EXPECT_EQ(ReadWholeFile(victim), "precious");

    ASSERT_EQ(mkfifo((Downloads() + "fifo.bin.tmp").c_str(), 0600), 0);
    std::uint32_t viaFifo = AddDownload("/link.bin", "fifo.bin", content.size());
    EXPECT_EQ(WaitForRunEnd(*m_manager, viaFifo), TDS_FAILED);
    EXPECT_TRUE(m_nginx->AccessLog().empty());
}

TEST_F(DownloadTest, ABodyLongerThanAnnouncedStopsTheTransfer) {
    Serve("long.bin", 4 * 1024 * 1024);
    std::uint32_t id = AddDownload("/long.bin", "long.bin", 1000);
    EXPECT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    EXPECT_FALSE(FileExists(Downloads() + "long.bin.tmp"));
    EXPECT_FALSE(FileExists(Downloads() + "long.bin"));
}

TEST_F(DownloadTest, OnlyHttpAndHttpsAddressesAreFetched) {
    for (std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x"}) {
        std::string tag, dir = Downloads(), name = "other";
        std::uint32_t id = m_manager->AddDLtask(url, tag, dir, name, 10, false, false);
        EXPECT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED) << url;
        EXPECT_FALSE(FileExists(Downloads() + "other.tmp")) << url;
    }
}
