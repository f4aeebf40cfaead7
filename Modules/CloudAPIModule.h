#pragma once
// CCloudAPIModule: the client of the cloud service's HTTP API. It has no instance: every service call is a
// static function that sends one request through CServiceCall (Modules/ServiceCall.h), checks the reply
// and fills its response record. Each group of calls lives in a file of its own.
#include <string>

#include "Modules/Records/BaseRecords.h"
#include "Modules/RequestBody.h"
#include "common/ServiceSettings.h"

class CCloudAPIModule {
public:
    CCloudAPIModule() = delete;

    // The client text sent as "platform" (a copy of the process's cached text).
    static std::string GetPlatformString();

    // The common prefix of a signed-in user's call, with the session values of the request.
    static FormBody Prefix(const ServiceSettings& settings, const stBaseReq& request);
    // The same with session values of the caller's choosing (calls whose records carry their own).
    static FormBody Prefix(const ServiceSettings& settings, const std::string& accessToken,
                           const std::string& openId, int userId);
};
