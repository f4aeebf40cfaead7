#pragma once
// Thumbnail addresses of the fake service: "/fs/img/view/url" answers, for the uids in "file_uids"
// (separated by ","), an object of uid -> address on this service; a uid without a thumbnail is left out.
// The pictures themselves are served by the content routes at "/thumb/<uid>.jpg"; their addresses carry a
// query, as the service's do, so that a client can append "&width=...&height=..." to them.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/routes/ContentRoutes.h"

class FakeCloudService;

class FakeThumbnails {
public:
    explicit FakeThumbnails(FakeCloudService& service);

    // Serves the picture as the uid's thumbnail; answers its address path on the service (with the query).
    std::string Add(const std::string& uid, const std::string& picture);
    // The path of the uid's thumbnail; empty when it has none.
    std::string PathOf(const std::string& uid) const;

private:
    FakeContentRoutes m_content;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_paths;
};

void AddThumbnailRoutes(FakeCloudService& service, std::shared_ptr<FakeThumbnails> thumbnails);
