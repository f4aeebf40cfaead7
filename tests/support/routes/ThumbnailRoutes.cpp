/*
 * Keeps a map from uid to thumbnail path and serves both the pictures and their addresses. Add
 * hands the picture to the content routes and records its path under the mutex. The route handler,
 * behind RequireAppId, looks each requested uid up with PathOf, so a thumbnail added during a test
 * shows in the next request.
 */
#include "tests/support/routes/ThumbnailRoutes.h"

#include "tests/support/FakeCloudService.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/ServiceReplies.h"

FakeThumbnails::FakeThumbnails(FakeCloudService& service) : m_content(service) {}

std::string FakeThumbnails::Add(const std::string& uid, const std::string& picture) {
    // For uid "u1" the picture is served at "/thumb/u1.jpg" and "/thumb/u1.jpg?size=original" is
    // recorded and answered; a second Add for the same uid replaces the recorded path.
    const std::string path = "/thumb/" + uid + ".jpg";
    m_content.AddFile(path, picture);
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_paths[uid] = path + "?size=original";
}

std::string FakeThumbnails::PathOf(const std::string& uid) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_paths.find(uid);
    return found == m_paths.end() ? std::string() : found->second;
}

void AddThumbnailRoutes(FakeCloudService& service, std::shared_ptr<FakeThumbnails> thumbnails) {
    service.SetRoute("POST", "/fs/img/view/url",
                     RequireAppId(service.Options().appId, [thumbnails](const RecordedRequest& request) {
                         // Addresses are built from the request's Host header, so they point back
                         // at the address the client used for this service.
                         const std::string base = "https://" + request.Header("Host");
                         Json::Value data(Json::objectValue);
                         for (const std::string& uid : SplitIdList(request.Pair("file_uids"))) {
                             const std::string path = thumbnails->PathOf(uid);
                             // A uid without a recorded path is left out of the object rather than
                             // answered with an empty address.
                             if (!path.empty()) {
                                 data[uid] = base + path;
                             }
                         }
                         return ServiceSuccess(data);
                     }));
}
