#pragma once
// Uploads of the fake service over its drive:
// - "/fs/upload/initialize" (parent_id, name, size, hash): content the service already holds (any file of
//   the drive, or content announced with AddKnownContent) is taken at once: the file is made and the
//   reply says "文件秒传" with its resource object. Otherwise the upload gets a serial number, a token, a
//   file sid and uid and the path of the chunk route, and the chunk route expects its content.
// - the chunk route of the upload content protocol (FakeChunkUploadRoutes, the engine's).
// - "/fs/upload/complete" (parent_id, name, file_uid, file_sid, size, server_code, model): only for an
//   upload whose content arrived whole and whose server_code is the finished flag the chunk route
//   answered; the file is then made in the drive and described in the reply.
// - "/upload/server/get" (serialNumber), served by a service of its own (the lookup host): the host and
//   port of the content server for a known serial number.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeServiceTypes.h"
#include "tests/support/routes/UploadChunkRoutes.h"

class FakeCloudService;
class FakeDrive;

struct FakePendingUpload {
    std::string parentId;
    std::string name;
    std::uint64_t size = 0;
    std::string hash;
    std::string serialNumber;
    std::string token;
    std::string fileSid;
    std::string fileUid;
    std::string finishedFlag;
};

class FakeUploads {
public:
    // The chunk route goes onto the service (the content server).
    FakeUploads(FakeCloudService& service, std::shared_ptr<FakeDrive> drive);

    // Content that the service holds already, besides every file of the drive.
    void AddKnownContent(const std::string& content);
    FakeChunkUploadRoutes& Chunks() { return m_chunks; }
    std::vector<FakePendingUpload> Pending() const;
    std::shared_ptr<FakeDrive> Drive() const { return m_drive; }

    ScriptedReply Initialize(const RecordedRequest& request);
    ScriptedReply Complete(const RecordedRequest& request);
    // The lookup's answer, naming the content server at 127.0.0.1 and the port.
    ScriptedReply LookUp(const RecordedRequest& request, int contentPort) const;

private:
    std::optional<std::string> KnownContentLocked(const std::string& hash) const;
    std::optional<FakePendingUpload> FindLocked(const std::string& fileUid) const;

    std::shared_ptr<FakeDrive> m_drive;
    FakeChunkUploadRoutes m_chunks;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_knownContent;  // hash -> content
    std::vector<FakePendingUpload> m_pending;
    int m_counter = 0;
};

// The initialisation and completion routes on the API service.
void AddUploadRoutes(FakeCloudService& service, std::shared_ptr<FakeUploads> uploads);
// The lookup route on the lookup service, naming `contentServer` (its port when a request comes).
void AddUploadLookupRoute(FakeCloudService& lookup, std::shared_ptr<FakeUploads> uploads,
                          const FakeCloudService& contentServer);
