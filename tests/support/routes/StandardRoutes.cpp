#include "tests/support/routes/StandardRoutes.h"

#include <memory>

#include "tests/support/FakeCloudService.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"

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

}  // namespace

void AddStandardRoutes(FakeCloudService& service) {
    // Route sets register here as they are written.
    const auto drive = SampleDrive();
    AddDriveRoutes(service, drive);
    AddDemoAccountRoutes(service, drive->RootId());
}
