#pragma once
// The drive paths of the fake cloud service over a FakeDrive: "/fs/dir/resources" (paged, sorted listing
// with "crumbs" and counts), "/fs/search/resources" (with paths), "/fs/mkdir", "/fs/rename" (kind
// checked), "/fs/resource/delete", "/fs/remove" (move) and "/fs/download/file/url", whose addresses point
// at ranged content routes of the same service ("/drive/content/<n>").
#include <json/value.h>

#include <memory>

class FakeCloudService;
class FakeDrive;
struct DriveEntry;

// The resource object in which the service describes one file or folder of the drive.
Json::Value DriveResourceObject(const DriveEntry& entry);

// The routes keep the drive alive.
void AddDriveRoutes(FakeCloudService& service, std::shared_ptr<FakeDrive> drive);
// The same for a drive that the caller keeps alive while the service runs.
void AddDriveRoutes(FakeCloudService& service, FakeDrive& drive);
