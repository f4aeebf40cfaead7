/*
 * Fills each request's session fields from a single read of the session values.
 */
#include "Modules/Records/BaseRecords.h"

#include "Modules/SessionValues.h"

stBaseReq::stBaseReq() {
    const SessionValues session = GetSessionValues();
    openId = session.openId;
    accessToken = session.accessToken;
    userId = session.userId;
}
