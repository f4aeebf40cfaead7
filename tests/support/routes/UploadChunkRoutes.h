#pragma once
// The upload server of the fake service: the chunk route of the upload content protocol. Each POST
// carries a chunk of an upload named by its "serialNumber" header, with "token", "offset" and "len"
// headers; the answer is JSON with "errCode", "offset" (bytes held), "finished" and, once the file is
// whole, "finishedFlag". A token other than the upload's gets errCode 1004. Tests can inject errCodes
// and make the server take only part of a chunk.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FakeCloudService;

inline constexpr char kFakeChunkUploadPath[] = "/upload/chunk";

// errCode of a chunk whose "offset" is not the number of bytes held, or whose "len" is not its size.
constexpr int kFakeUploadBadOffset = 1001;
constexpr int kFakeUploadBadLength = 1002;

struct FakeChunkRecord {
    std::string serialNumber;
    std::string token;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    int errCode = 0;  // what the server answered
};

class FakeChunkUploadRoutes {
public:
    explicit FakeChunkUploadRoutes(FakeCloudService& service, std::string path = kFakeChunkUploadPath);

    // Announces an upload: its serial number, the token its chunks must carry, its size and the
    // "finishedFlag" answered with the last chunk.
    void ExpectUpload(const std::string& serialNumber, const std::string& token, std::uint64_t totalSize,
                      const std::string& finishedFlag = "flag-of-the-upload");
    // `times` chunks, starting after the next `afterChunks` chunks, are answered with this errCode and
    // not stored.
    void InjectErrCode(int errCode, int times = 1, int afterChunks = 0);
    // The next chunk is stored only up to `bytes` of its body.
    void AcceptOnlyPartOfNextChunk(std::uint64_t bytes);
    // Runs the action once, after the next chunk is stored and before it is answered.
    void AfterNextChunk(std::function<void()> action);

    std::string Received(const std::string& serialNumber) const;
    std::vector<FakeChunkRecord> Chunks() const;

private:
    struct Upload {
        std::string token;
        std::uint64_t totalSize = 0;
        std::string finishedFlag;
        std::string received;
    };
    struct State {
        mutable std::mutex lock;
        std::map<std::string, Upload> uploads;
        std::map<size_t, int> injected;  // chunk ordinal -> errCode
        std::vector<std::uint64_t> partial;
        std::function<void()> afterNextChunk;
        std::vector<FakeChunkRecord> chunks;
    };
    std::shared_ptr<State> m_state;
};
