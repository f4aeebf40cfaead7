/*
 * Reads the four grant members of data into a local record and copies it out only when all of them
 * were read, so a failure leaves grant untouched.
 */
#include "Modules/SessionGrant.h"

bool ReadSessionGrant(ReplyValue data, SessionGrant& grant, std::string& badKey) {
    SessionGrant read;
    ReplyFields fields(data);
    fields.Text("open_id", read.openId)
        .Int32("exprie_time", read.expireTime)
        .Text("token", read.token)
        .Int32("user_id", read.userId);
    if (!fields.Ok()) {
        badKey = fields.BadKey();
        return false;
    }
    grant = read;
    return true;
}
