/*
 * Adds the app id, the platform text and a timestamp to the call's own pairs, then signs them all
 * with the settings' key.
 */
#include "Modules/SignedBody.h"

#include "Modules/PlatformString.h"

SignedRequest SignedServiceBody(const ServiceSettings& settings, RawPairs ownPairs) {
    ownPairs.emplace_back("app_id", settings.appId);
    ownPairs.emplace_back("platform", GetPlatformString());
    ownPairs.emplace_back("timestamp", SignatureTimestamp());
    return SignPairs(std::move(ownPairs), settings.signingKey);
}
