#include "engine/TransferSetup.h"

#include <strings.h>

#include "common/SecureTransport.h"
#include "common/ServiceSettings.h"
#include "common/StringUtil.h"
#include "engine/TaskBase.h"
#include "engine/TransferTimings.h"

namespace {

// The install settings name the CA file that replaces the system trust store in test set-ups; reading
// them hands it to the transport. Transfers to other hosts work without them.
void LoadTrustSettings() {
    GetServiceSettings(nullptr);
}

}  // namespace

bool UrlSchemeIsOneOf(const std::string& url, const std::string& schemes) {
    std::string::size_type colon = url.find("://");
    if (colon == std::string::npos) {
        return false;
    }
    const std::string scheme = url.substr(0, colon);
    for (const std::string& allowed : SplitString(schemes, ",")) {
        if (!allowed.empty() && strcasecmp(allowed.c_str(), scheme.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

CURLcode ApplyContentTransferOptions(CURL* handle, const std::string& url, CTaskBase* task) {
    LoadTrustSettings();
    CURLcode result = ApplySecureTransport(handle, url);
    auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK) {
            result = curl_easy_setopt(handle, option, value);
        }
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, 0L);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, GetTransferTimings().lowSpeedTimeSeconds);
    set(CURLOPT_XFERINFOFUNCTION, &CTaskBase::OnTransferProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(task));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_BUFFERSIZE, kContentReceiveBufferBytes);
    set(CURLOPT_UPLOAD_BUFFERSIZE, kContentReceiveBufferBytes);
    return result;
}
