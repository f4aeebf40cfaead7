#pragma once
// The upload-server lookup: the service that names the server taking an upload's content. A POST of
// "serialNumber=" and the upload's serial number to "/upload/server/get" on the lookup host (over HTTPS,
// without the common prefix) is answered by {"taskServerAddr":{"serverHost":...,"serverPort":...}}.
// Its lines go to the log of the upload call as "GetSrv ..." events.
#include <string>

#include "common/ServiceSettings.h"

struct UploadServer {
    std::string host;
    int port = 0;  // 0 when the reply names none
};

// False when the lookup fails (transport, reply, no host); `message`, when given, then holds
// "获取上传服务器失败".
bool LookUpUploadServer(const ServiceSettings& settings, const std::string& serialNumber,
                        std::string* message, UploadServer& server);
