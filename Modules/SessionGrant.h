#pragma once
// The session that a successful sign-in, phone binding or agreement grants: "open_id", "exprie_time" (the
// service's spelling), "token" and "user_id" of the reply's "data".
#include <string>

#include "Modules/ReplyReader.h"
#include "Modules/ServiceCall.h"

struct SessionGrant {
    std::string openId;
    int expireTime = 0;  // seconds, truncated toward zero
    std::string token;   // access, refresh and user token at once
    int userId = 0;
};

// Reads the grant; false with the first member of an unexpected type in `badKey`.
bool ReadSessionGrant(ReplyValue data, SessionGrant& grant, std::string& badKey);

// The last checks of a sign-in, phone or agreement reply once "message" said "success": "data" is an
// object holding the grant. The response (which has the grant's fields) then gets the session, loses its
// temporary token and its message becomes "success".
template <typename Response>
bool FinishWithSessionGrant(CServiceCall& call, Response& response) {
    if (!call.CheckData(DataShape::kObject)) {
        return false;
    }
    SessionGrant grant;
    std::string badKey;
    if (!ReadSessionGrant(call.Data(), grant, badKey)) {
        return call.FailBadMember(badKey);
    }
    response.tempToken.clear();
    response.openId = grant.openId;
    response.expireTime = grant.expireTime;
    response.accessToken = grant.token;
    response.refreshToken = grant.token;
    response.userToken = grant.token;
    response.userId = grant.userId;
    call.Succeed();
    return true;
}
