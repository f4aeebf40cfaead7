#pragma once
// The session that a successful sign-in, phone binding or agreement grants: "open_id", "exprie_time" (the
// service's spelling), "token" and "user_id" of the reply's "data".
#include <string>

#include "Modules/ReplyReader.h"

struct SessionGrant {
    std::string openId;
    int expireTime = 0;  // seconds, truncated toward zero
    std::string token;   // access, refresh and user token at once
    int userId = 0;
};

// Reads the grant; false with the first member of an unexpected type in `badKey`.
bool ReadSessionGrant(ReplyValue data, SessionGrant& grant, std::string& badKey);

// Copies the grant into a response that has the same fields (sign-in, phone and agreement replies).
template <typename Response>
void ApplySessionGrant(const SessionGrant& grant, Response& response) {
    response.openId = grant.openId;
    response.expireTime = grant.expireTime;
    response.accessToken = grant.token;
    response.refreshToken = grant.token;
    response.userToken = grant.token;
    response.userId = grant.userId;
}
