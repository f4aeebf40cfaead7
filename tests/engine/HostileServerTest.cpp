// One table drives the real engine and the real service calls against servers that misbehave on purpose
// (the fake service scripted, or the hostile server beside it) and against local surprises. Every case
// must end: a failed task or call with its message and the trace or log line that says why (or, where an
// answer shows that the bytes held are the whole file, a completed task), never a completed task with
// wrong bytes, no byte outside the task's folder, no chunk at another host, and a
// manager that is destroyed at once afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/ServiceTexts.h"
#include "common/Log.h"
#include "common/ServiceSettings.h"
#include "engine/SingleUploadTask.h"
#include "platform/Win32Error.h"
#include "tests/engine/ServiceFixture.h"
#include "tests/support/HostileHttpServer.h"

using enginetest::MakeContent;
using enginetest::ReadWholeFile;

namespace {

constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kReplyLimit = 65536;  // max_reply_bytes of the service.ini of these tests
constexpr char kListPath[] = "/fs/dir/resources";
constexpr char kNoFolderInfo[] = "未获取到目录信息";

// How a task or a call ended: for a task its state, error code and status text, for a call its result
// and message.
struct Outcome {
    bool succeeded = false;
    std::uint32_t error = 0;
    std::string text;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << (outcome.succeeded ? "succeeded" : "failed") << ", error " << outcome.error << ", text \""
               << outcome.text.substr(0, 200) << "\" (" << outcome.text.size() << " bytes)";
}

Outcome Failed(std::uint32_t error = 0, std::string text = std::string()) {
    return {false, error, std::move(text)};
}

// A 206 answer with the Content-Range header given.
HostileAnswer Partial(const std::string& range, const std::string& body) {
    std::vector<std::string> headers = {"Content-Length: " + std::to_string(body.size())};
    if (!range.empty()) {
        headers.push_back("Content-Range: " + range);
    }
    return HostileAnswer::Http("HTTP/1.1 206 Partial Content", headers, body);
}

// A 416 answer (the range asked for starts at or past the end) with the Content-Range header given.
HostileAnswer RangeNotSatisfiable(const std::string& range) {
    std::vector<std::string> headers = {"Content-Length: 0"};
    if (!range.empty()) {
        headers.push_back("Content-Range: " + range);
    }
    return HostileAnswer::Http("HTTP/1.1 416 Range Not Satisfiable", headers, "");
}

// A 200 answer (the range ignored) that announces `announced` bytes and sends the body.
HostileAnswer Whole(size_t announced, const std::string& body) {
    return HostileAnswer::Http("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(announced)}, body);
}

std::string RedirectRefusedText(int status) {
    return "Redirect refused: the upload server answered the chunk with HTTP " + std::to_string(status) +
           ", and a chunk is sent to the upload address only.";
}

// A listing reply with the entries given (JSON objects) and the counts.
std::string Listing(const std::string& entries, const std::string& totalCount = "1") {
    return R"({"message":"success","code":"0","data":{"totalCount":)" + totalCount +
           R"(,"size":100,"data":[)" + entries + "]}}";
}

std::string FileEntry(const std::string& name, const std::string& size) {
    return R"({"resourceType":2,"resourceId":"f-1","parentId":"root-1","name":")" + name + R"(","size":)" +
           size + "}";
}

}  // namespace

class HostileServerTest;

struct HostileCase {
    const char* name;
    std::function<Outcome(HostileServerTest&)> run;  // scripts the misbehaviour and runs the task or call
    Outcome expected;
    const char* evidence;  // in a trace line of the engine or a log line of the call
};

void PrintTo(const HostileCase& test, std::ostream* out) {
    *out << test.name;
}

class HostileServerTest : public ServiceFixture, public ::testing::WithParamInterface<HostileCase> {
public:
    // The cases of the table script and run through these.
    using ServiceFixture::AddUpload;
    using ServiceFixture::Files;
    using ServiceFixture::m_service;
    using ServiceFixture::m_uploads;

    // A download of the content from the address into "files/" + name, `resumed` bytes of it already in
    // the temporary file; its length is announced unless `lengthKnown` is false. Whatever the end, the
    // target never holds other bytes than the content and the temporary file only a start of it.
    Outcome Download(const std::string& url, const std::string& content, size_t resumed = 0,
                     const std::string& name = "d.bin", bool lengthKnown = true) {
        const std::string target = Files() + name;
        if (resumed != 0) {
            std::ofstream(target + ".tmp", std::ios::binary) << content.substr(0, resumed);
        }
        std::string address = url, tag, dir = Files(), file = name;
        const Outcome outcome = Finish(
            m_manager->AddDLtask(address, tag, dir, file, lengthKnown ? content.size() : 0, true, false));
        if (enginetest::FileExists(target)) {
            EXPECT_EQ(ReadWholeFile(target), content) << "the target holds other bytes";
        }
        const std::string kept = ReadWholeFile(target + ".tmp");
        EXPECT_EQ(kept, content.substr(0, kept.size())) << "the temporary file holds other bytes";
        return outcome;
    }

    // A task added for a file that the case made itself.
    std::uint32_t AddUploadOf(const std::string& name, std::uint64_t size) {
        std::string url = UploadUrl(), body = "parent_id=1", dir = Files(), file = name;
        return m_manager->AddUploadtask(url, body, dir, file, "token-1", "4242", "cloud_api", "SN-1", size);
    }

    // An upload whose chunks the upload server answers with a redirect to another host that would take
    // them; only the first answer may be asked for.
    Outcome UploadAnsweredWithRedirect(int status) {
        m_elsewhereUploads->ExpectUpload("SN-1", "token-1", 100);
        ScriptedReply moved = ScriptedReply::Status(status);
        moved.headers.emplace_back("Location", m_elsewhere->BaseUrl() + kFakeChunkUploadPath);
        m_service->Script(kFakeChunkUploadPath, moved, 6);
        const Outcome outcome = Finish(AddUpload("moved.bin", MakeContent(100)));
        EXPECT_EQ(m_service->RequestsTo(kFakeChunkUploadPath).size(), 1u) << "the chunk was sent again";
        return outcome;
    }

    std::uint32_t AddCopy(const std::string& source, const std::string& destination) {
        std::string from = source, to = destination, name = "copy.bin";
        return m_manager->AddCPtask(from, to, name);
    }

    // Waits for the end of the task's run.
    Outcome Finish(std::uint32_t id) {
        const _TASKDOWNLOADSTATE state = enginetest::WaitForRunEnd(*m_manager, id);
        Outcome outcome;
        m_manager->GetTaskState(id, outcome.error, outcome.text);
        outcome.succeeded = state == TDS_COMPLETED || state == TDS_PRESUCCESS;
        EXPECT_NE(state, TDS_RUNNING) << "the task never ended";
        return outcome;
    }

    // Lists a folder with the reply the case scripted for the listing path.
    Outcome ListFolder() {
        stTravelDirReq request;
        stTravelDirResp response;
        request.parentId = "root-1";
        request.folder = std::make_shared<CCloudFolder>("root-1");
        const bool listed = CCloudAPIModule::TravelDir(&request, &response);
        return {listed, 0, response.message};
    }

    // Replaces the first occurrence of the text in the service.ini and reads the settings again.
    void EditServiceIni(const std::string& text, const std::string& replacement) {
        std::string ini = ReadWholeFile(IniPath());
        ini.replace(ini.find(text), text.size(), replacement);
        std::ofstream(IniPath(), std::ios::trunc) << ini;
        ResetServiceSettings();
    }

    void ShortenTimings(long lowSpeedSeconds, long connectTimeoutMs) {
        TransferTimings timings = GetTransferTimings();
        timings.lowSpeedTimeSeconds = lowSpeedSeconds;
        timings.connectTimeoutMs = connectTimeoutMs;
        SetTransferTimings(timings);
    }

    bool Evidence(const std::string& text) {
        std::lock_guard<std::mutex> guard(m_logLock);
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return TraceContains(text);
    }

    std::string IniPath() const { return m_folder / "service.ini"; }
    // Where a name that climbs out of "files/" would land.
    std::string Outside() const { return m_folder / "escape.bin"; }

    HostileHttpServer m_hostile;
    std::unique_ptr<FakeCloudService> m_elsewhere;
    std::unique_ptr<FakeChunkUploadRoutes> m_elsewhereUploads;

protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        ASSERT_TRUE(m_hostile.Start());
        FakeServiceOptions options;
        options.certificates = m_service->Certificates();  // trusted like the service itself
        m_elsewhere = std::make_unique<FakeCloudService>(options);
        ASSERT_TRUE(m_elsewhere->Start());
        m_elsewhereUploads = std::make_unique<FakeChunkUploadRoutes>(*m_elsewhere);
        std::ofstream(IniPath(), std::ios::app) << kKeyMaxReplyBytes << "=" << kReplyLimit << "\n";
        ResetServiceSettings();
        SetCloudLogCapture([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_log.push_back(line);
        });
    }

    void TearDown() override {
        SetCloudLogCapture(nullptr);
        ServiceFixture::TearDown();
        m_elsewhere.reset();
        m_hostile.Stop();
    }

private:
    std::mutex m_logLock;
    std::vector<std::string> m_log;
};

TEST_P(HostileServerTest, EndsWithALineThatSaysWhyAndNeverInWrongBytes) {
    const HostileCase& test = GetParam();
    EXPECT_EQ(test.run(*this), test.expected);
    EXPECT_TRUE(Evidence(test.evidence)) << "no line holds: " << test.evidence;
    EXPECT_FALSE(enginetest::FileExists(Outside()));
    EXPECT_TRUE(m_elsewhere->Requests().empty()) << "a request reached another host";
    m_manager.reset();  // no worker is left waiting on anything
}

namespace {

const std::string kContent = MakeContent(4096, 7);

using T = HostileServerTest;

const HostileCase kCases[] = {
    // Partial answers that do not fit the request.
    {"PartialAnswerFromAnotherOffset",
     [](T& t) {
         t.m_hostile.Script(Partial("bytes 100-1123/4096", kContent.substr(100, 1024)));
         return t.Download(t.m_hostile.Url("/c"), kContent);
     },
     Failed(), "a partial answer to the range from 0 holds [bytes 100-1123/4096]"},
    {"ResumeAnsweredFromTheStartAgain",
     [](T& t) {
         t.m_hostile.Script(Partial("bytes 0-511/4096", kContent.substr(0, 512)));
         return t.Download(t.m_hostile.Url("/c"), kContent, 512);
     },
     Failed(), "a partial answer to the range from 512 holds [bytes 0-511/4096]"},
    {"PartialAnswerOfContentOfAnotherSize",
     [](T& t) {
         t.m_hostile.Script(Partial("bytes 0-4095/9999", kContent));
         return t.Download(t.m_hostile.Url("/c"), kContent);
     },
     Failed(), "holds [bytes 0-4095/9999]"},
    {"PartialAnswerWithoutARange",
     [](T& t) {
         t.m_hostile.Script(Partial("", kContent));
         return t.Download(t.m_hostile.Url("/c"), kContent);
     },
     Failed(), "holds [no Content-Range]"},
    // Servers that restart the content and break off: the restarts use up the retries.
    {"RangeIgnoredAndTheBodyStalledThenCut",
     [](T& t) {
         // The first answer stalls until the slow-transfer limit ends it (libcurl's speed is an average
         // over seconds, so only once: the later answers break off by closing).
         t.ShortenTimings(1, 10000);
         HostileAnswer stalled = Whole(kContent.size(), kContent.substr(0, 1000));
         stalled.stall = true;
         t.m_hostile.Script(stalled);
         t.m_hostile.Script(Whole(kContent.size(), kContent.substr(0, 1000)));
         return t.Download(t.m_hostile.Url("/c"), kContent, 2000);
     },
     Failed(), "RetryCount[5],CurrentSize[1000]"},
    {"RangeIgnoredWithAShortWholeBody",
     [](T& t) {
         t.m_hostile.Script(Whole(1000, kContent.substr(0, 1000)));
         return t.Download(t.m_hostile.Url("/c"), kContent, 2000);
     },
     Failed(), "RetryCount[5],CurrentSize[1000]"},
    // A resume of content of unknown length whose temporary file holds all of it: only a 416 that names
    // exactly that length completes it.
    {"RangeNotSatisfiableNamingTheLengthHeld",
     [](T& t) {
         t.m_hostile.Script(RangeNotSatisfiable("bytes */4096"));
         return t.Download(t.m_hostile.Url("/c"), kContent, kContent.size(), "d.bin", false);
     },
     Outcome{true, 0, ""}, "the temporary file holds all of it"},
    {"RangeNotSatisfiableNamingAnotherLength",
     [](T& t) {
         t.m_hostile.Script(RangeNotSatisfiable("bytes */9999"));
         return t.Download(t.m_hostile.Url("/c"), kContent, kContent.size(), "d.bin", false);
     },
     Failed(), "failed,httpCode[416],Content-Range[bytes */9999]"},
    {"RangeNotSatisfiableWithoutALength",
     [](T& t) {
         t.m_hostile.Script(RangeNotSatisfiable(""));
         return t.Download(t.m_hostile.Url("/c"), kContent, kContent.size(), "d.bin", false);
     },
     Failed(), "failed,httpCode[416],Content-Range[]"},
    {"HostThatNeverAnswers",
     [](T& t) {
         t.ShortenTimings(30, 300);
         HostileAnswer silent;
         silent.silent = true;
         t.m_hostile.Script(silent);
         return t.Download(t.m_hostile.Url("/c", "https"), kContent);
     },
     Failed(), "CurlCode[28]"},
    {"DownloadNameThatClimbsOut",
     [](T& t) { return t.Download(t.m_service->BaseUrl() + "/c", kContent, 0, "../escape.bin"); }, Failed(),
     "refused the name[../escape.bin]: not one path component"},
    // Uploads.
    {"UploadSourceRewrittenInPlace",
     [](T& t) {
         const std::string path = t.Files() + "r.bin";
         std::ofstream(path, std::ios::binary) << MakeContent(3 * kMiB, 1);
         // An old stamp, so that the rewrite's is another whatever the clock's granularity.
         const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
         utimensat(AT_FDCWD, path.c_str(), old, 0);
         t.m_uploads->ExpectUpload("SN-1", "token-1", 3 * kMiB);
         t.m_uploads->AfterNextChunk([path] {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(2 * kMiB);
             file << MakeContent(kMiB, 2);
         });
         const Outcome outcome = t.Finish(t.AddUploadOf("r.bin", 3 * kMiB));
         EXPECT_EQ(t.m_uploads->Received("SN-1").size(), kMiB);
         return outcome;
     },
     Failed(kUploadErrorInvalidData), "file[r.bin] changed since the upload began"},
    {"UploadSourceThatIsAFifo",
     [](T& t) {
         mkfifo((t.Files() + "pipe.bin").c_str(), 0600);
         return t.Finish(t.AddUploadOf("pipe.bin", 100));
     },
     Failed(ERROR_INVALID_PARAMETER), "SingleUploadTask::StartTask CreateFile failed,hr[87]."},
    {"ChunkReplyFarLongerThanAnyReal",
     [](T& t) {
         t.m_service->Script(
             kFakeChunkUploadPath,
             ScriptedReply::Json(R"({"errCode":7,"pad":")" + std::string(8 * kMiB, 'x') + "\"}"), 6);
         return t.Finish(t.AddUpload("long.bin", MakeContent(100)));
     },
     Failed(kUploadErrorInvalidData), "got a reply longer than 65536 bytes"},
    // A redirect on a chunk is not followed and not asked again: the run ends at the first answer.
    {"ChunkAnsweredWithATemporaryRedirect", [](T& t) { return t.UploadAnsweredWithRedirect(307); },
     Failed(kUploadErrorRedirectRefused, RedirectRefusedText(307)),
     "task[moved.bin]: Redirect refused: the upload server answered the chunk with HTTP 307"},
    {"ChunkAnsweredWithAPermanentRedirect", [](T& t) { return t.UploadAnsweredWithRedirect(301); },
     Failed(kUploadErrorRedirectRefused, RedirectRefusedText(301)),
     "task[moved.bin]: Redirect refused: the upload server answered the chunk with HTTP 301"},
    {"UploadNameThatClimbsOut",
     [](T& t) {
         std::ofstream(t.Outside()) << "x";
         const Outcome outcome = t.Finish(t.AddUploadOf("../escape.bin", 1));
         unlink(t.Outside().c_str());
         return outcome;
     },
     Failed(ERROR_INVALID_NAME), "refused the name[../escape.bin]"},
    // Copies.
    {"CopyFromAFifo",
     [](T& t) {
         mkfifo((t.Files() + "in.pipe").c_str(), 0600);
         return t.Finish(t.AddCopy(t.Files() + "in.pipe", t.Files() + "copy.bin"));
     },
     Failed(), "SingleCopyTask::StartTask cannot read file[copy.bin],errno[22]."},
    {"CopyOntoAFifo",
     [](T& t) {
         std::ofstream(t.Files() + "source.bin") << "abc";
         mkfifo((t.Files() + "out.pipe").c_str(), 0600);
         return t.Finish(t.AddCopy(t.Files() + "source.bin", t.Files() + "out.pipe"));
     },
     Failed(), "SingleCopyTask::StartTask cannot write file[copy.bin]"},
    // Service calls.
    {"ReplyBeyondTheLimitWithItsLength",
     [](T& t) {
         t.m_service->Script(kListPath,
                             ScriptedReply::Json(Listing(FileEntry(std::string(kReplyLimit, 'n'), "1"))));
         const Outcome outcome = t.ListFolder();
         EXPECT_EQ(t.m_service->RequestsTo(kListPath).size(), 1u)
             << "a reply that long is not asked for again";
         return outcome;
     },
     Failed(0, kTextServiceUnreachable), "(libcurl 63 Maximum file size exceeded, HTTP status 200)"},
    {"ReplyBeyondTheLimitWithoutALength",
     [](T& t) {
         ScriptedReply reply = ScriptedReply::Json(Listing(FileEntry(std::string(kReplyLimit, 'n'), "1")));
         reply.chunked = true;
         t.m_service->Script(kListPath, reply);
         return t.ListFolder();
     },
     Failed(0, kTextServiceUnreachable), "(libcurl 63 Maximum file size exceeded, HTTP status 200)"},
    {"ReplyCutShortNamesLibcurlsOwnCode",
     [](T& t) {
         ScriptedReply reply = ScriptedReply::Json(Listing(FileEntry("a", "1")));
         reply.cutAfter = 10;
         t.m_service->Script(kListPath, reply, 4);
         return t.ListFolder();
     },
     Failed(0, kTextServiceUnreachable), "CRULE ERROR: 22 HTTP response code said error (libcurl 18 "},
    {"NegativeSize",
     [](T& t) {
         t.m_service->Script(kListPath, ScriptedReply::Json(Listing(FileEntry("a", "-5"))));
         return t.ListFolder();
     },
     Failed(0, kNoFolderInfo), "Member size has an unexpected type"},
    {"NegativeCount",
     [](T& t) {
         t.m_service->Script(kListPath, ScriptedReply::Json(Listing(FileEntry("a", "5"), "-1")));
         return t.ListFolder();
     },
     Failed(0, kNoFolderInfo), "Member totalCount has an unexpected type"},
    {"EscapedNulInAText",
     [](T& t) {
         t.m_service->Script(kListPath, ScriptedReply::Json(Listing(FileEntry("a\\u0000.exe", "5"))));
         return t.ListFolder();
     },
     Failed(0, kNoFolderInfo), "Member name has an unexpected type"},
    {"EscapedLoneSurrogateInAText",
     [](T& t) {
         t.m_service->Script(kListPath, ScriptedReply::Json(Listing(FileEntry("a\\udc00", "5"))));
         return t.ListFolder();
     },
     Failed(0, kNoFolderInfo), "Member name has an unexpected type"},
    {"PlainHttpApiAddress",
     [](T& t) {
         t.EditServiceIni("\napi_base=https://", "\napi_base=http://");
         const Outcome outcome = t.ListFolder();
         EXPECT_TRUE(t.m_service->Requests().empty());
         return outcome;
     },
     Failed(0, kTextServiceUnreachable), "key \"api_base\" must be an https:// address"},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, HostileServerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });
