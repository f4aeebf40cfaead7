// orvane-fake-service --port N --cert-dir D
// Serves the fake cloud service on https://127.0.0.1:N until SIGINT or SIGTERM. The test CA and the
// server certificate are made in D, together with a service.ini that points the client at the service:
//   ORVANE_SERVICE_CONFIG=D/service.ini Orvane_Cloud
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/StandardRoutes.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: orvane-fake-service --port N --cert-dir FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    FakeServiceOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0) {
            options.port = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--cert-dir") == 0) {
            options.certFolder = argv[i + 1];
        } else {
            return Usage();
        }
    }
    if (argc % 2 == 0 || options.port <= 0 || options.port > 65535 || options.certFolder.empty()) {
        return Usage();
    }
    if (::mkdir(options.certFolder.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "orvane-fake-service: cannot make %s\n", options.certFolder.c_str());
        return 1;
    }
    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    FakeCloudService service(options);
    std::string error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "orvane-fake-service: %s\n", error.c_str());
        return 1;
    }
    // The upload-server lookup answers on a port of its own, with the same certificates.
    FakeServiceOptions lookupOptions;
    lookupOptions.certificates = service.Certificates();
    FakeCloudService lookup(lookupOptions);
    if (!lookup.Start(&error)) {
        std::fprintf(stderr, "orvane-fake-service: upload lookup: %s\n", error.c_str());
        return 1;
    }
    AddStandardRoutes(service, &lookup);
    service.SetUploadLookupBase(lookup.BaseUrl());
    const std::string settingsFile = options.certFolder + "/service.ini";
    if (!service.WriteServiceIni(settingsFile)) {
        std::fprintf(stderr, "orvane-fake-service: cannot write %s\n", settingsFile.c_str());
        return 1;
    }
    std::printf("serving %s\nupload lookup %s\nCA file %s\nsettings %s\n", service.BaseUrl().c_str(),
                lookup.BaseUrl().c_str(), service.Certificates().caFile.c_str(), settingsFile.c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    lookup.Stop();
    service.Stop();
    return 0;
}
