/*
 * Builds the shared request prefix from the service settings and the session values, along with
 * the cached platform text.
 */
#include "Modules/CloudAPIModule.h"

#include "Modules/PlatformString.h"

std::string CCloudAPIModule::GetPlatformString() {
    return ::GetPlatformString();
}

// Delegates to the other overload with the request's own session values.
FormBody CCloudAPIModule::Prefix(const ServiceSettings& settings, const stBaseReq& request) {
    return Prefix(settings, request.accessToken, request.openId, request.userId);
}

FormBody CCloudAPIModule::Prefix(const ServiceSettings& settings, const std::string& accessToken,
                                 const std::string& openId, int userId) {
    return CommonPrefix(settings.appId, GetPlatformString(), accessToken, openId, userId);
}
