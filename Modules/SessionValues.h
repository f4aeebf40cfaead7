#pragma once
// The session values that every request record copies when it is built: open id, access token and user
// id. They are the values of the user session (CUserModule, Modules/UserModule.h), which fills them after
// a sign-in or a token refresh and clears them at sign-out; records take a consistent snapshot under the
// session's lock, so a refresh on another thread never tears a record's values.
#include <string>

struct SessionValues {
    std::string openId;
    std::string accessToken;
    int userId = 0;
};

SessionValues GetSessionValues();
void SetSessionValues(const SessionValues& values);
void ClearSessionValues();
