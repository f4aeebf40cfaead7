#include "tests/support/routes/StandardRoutes.h"

#include <memory>

#include "tests/support/FakeCloudService.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"
#include "tests/support/routes/GameConfigRoutes.h"
#include "tests/support/routes/ShareRoutes.h"
#include "tests/support/routes/ThumbnailRoutes.h"
#include "tests/support/routes/UploadRoutes.h"

namespace {

// A small drive to browse: a few folders and files below the root "root0".
std::shared_ptr<FakeDrive> SampleDrive() {
    auto drive = std::make_shared<FakeDrive>();
    const std::string docs = drive->AddFolder(drive->RootId(), "Docs");
    drive->AddFolder(drive->RootId(), "Pictures");
    drive->AddFile(docs, "readme.txt", "Files of the fake drive.\n");
    drive->AddFile(drive->RootId(), "notes.txt", "Notes\n");
    return drive;
}

// A few game configurations to look at, one of each age group of the list window.
std::shared_ptr<FakeGameConfigs> SampleGameConfigs() {
    auto configs = std::make_shared<FakeGameConfigs>();
    configs->Add({"mygame.cfg", 1893456000000, "sid-game-1", 2048, ""});
    configs->Add({"other game.ini", 1577836800000, "sid-game-2", 512, ""});
    configs->Add({"old.cfg", 946684800000, "sid-game-3", 100, ""});
    return configs;
}

}  // namespace

StandardModels AddStandardRoutes(FakeCloudService& service, FakeCloudService* uploadLookup) {
    // Route sets register here as they are written.
    const auto drive = SampleDrive();
    AddDriveRoutes(service, drive);
    AddDemoAccountRoutes(service, drive->RootId());
    const auto shares = std::make_shared<FakeShares>(DriveNameLookup(drive));
    AddShareRoutes(service, shares);
    AddThumbnailRoutes(service, std::make_shared<FakeThumbnails>(service));
    AddGameConfigRoutes(service, SampleGameConfigs());
    auto uploads = std::make_shared<FakeUploads>(service, drive);
    AddUploadRoutes(service, uploads);
    AddUploadLookupRoute(uploadLookup != nullptr ? *uploadLookup : service, uploads, service);
    return {drive, shares};
}
