#pragma once
// Bases of every request and response record of the service calls. Records are plain structures with
// public fields and a virtual destructor, so a holder can delete them through a base pointer. Texts are
// narrow UTF-8 strings.
#include <cstdint>
#include <string>

#include "Modules/ServiceTexts.h"

struct stBaseReq {
    std::int64_t fileSize = 0;  // size of the file concerned (uploads, downloads, upload completions)
    std::string openId;         // session values, copied from the session when the record is built
    std::string accessToken;
    int userId = 0;

    stBaseReq();
    virtual ~stBaseReq() = default;
    stBaseReq(const stBaseReq&) = default;
    stBaseReq& operator=(const stBaseReq&) = default;
};

struct stBaseResp {
    int code = 0;           // the service's "code" on a refused sign-in, phone or agreement call
    std::string localPath;  // full path of a complete local copy answered without the service
    std::string message = kTextDataError;  // the text for the user: "success" or the failure text
    std::int64_t size = 0;                 // size of a local answer or a granted download
    int serviceUserId = 0;                 // "userId" of an upload initialisation
    std::string openId;                    // "open_id" of the sign-in, phone-binding and agreement calls

    stBaseResp() = default;
    virtual ~stBaseResp() = default;
    stBaseResp(const stBaseResp&) = default;
    stBaseResp& operator=(const stBaseResp&) = default;
};
