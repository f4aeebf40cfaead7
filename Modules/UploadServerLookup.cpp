/*
 * Asks the lookup host for the upload server of a serial number and reads the host and port from
 * the reply's nested object. It writes them to the caller only when every step succeeded.
 */
#include "Modules/UploadServerLookup.h"

#include "Modules/RequestBody.h"
#include "Modules/ServiceCall.h"

namespace {

constexpr char kLookupPath[] = "/upload/server/get";
constexpr char kTextNoUploadServer[] = "获取上传服务器失败";

// The lookup's lines read "CLOUDAPI:UploadResource GetSrv <event>"; the upload call writes the end line.
constexpr char kLookupLogName[] = "UploadResource GetSrv";

}  // namespace

bool LookUpUploadServer(const ServiceSettings& settings, const std::string& serialNumber,
                        std::string* message, UploadServer& server) {
    CServiceCall lookup(kLookupLogName, message,
                        ReplyTexts::Uniform(kTextNoUploadServer, kTextNoUploadServer));
    lookup.SuppressEnd();
    FormBody body;
    body.Text("serialNumber", serialNumber);
    if (!lookup.SendToUrl(settings.uploadLookupBase + kLookupPath, body.Str()) || !lookup.ParseRoot()) {
        return false;
    }
    // An empty reply object, {}, counts as no server.
    if (lookup.Root().MemberCount() == 0) {
        lookup.SetMessage(kTextNoUploadServer);
        lookup.Log("Root is Empty");
        return false;
    }
    // Read into a local so that `server` keeps its earlier contents on any failure below.
    UploadServer read;
    ReplyFields fields(lookup.Root().Member("taskServerAddr"));
    fields.Int32("serverPort", read.port).Text("serverHost", read.host);
    if (!fields.Ok()) {
        return lookup.FailBadMember(fields.BadKey());
    }
    // An empty host fails, while a port of 0 passes.
    if (read.host.empty()) {
        lookup.SetMessage(kTextNoUploadServer);
        lookup.Log("Host is Empty");
        return false;
    }
    server = read;
    return true;
}
