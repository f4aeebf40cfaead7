#include "tests/support/routes/StandardRoutes.h"

#include "tests/support/FakeCloudService.h"

void AddStandardRoutes(FakeCloudService& service) {
    // Route sets register here as they are written, e.g. AddDriveRoutes(service, model).
    (void)service;
}
