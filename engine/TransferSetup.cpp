#include "engine/TransferSetup.h"

#include <strings.h>

#include "common/CurlOptions.h"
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
    CurlOptionRun run = StartFollowedTransfer(handle, url);
    const TransferTimings timings = GetTransferTimings();
    // libcurl's own connect time-out is 300 s, which with the retries of a task makes half an hour.
    run.Set(CURLOPT_CONNECTTIMEOUT_MS, timings.connectTimeoutMs);
    run.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    run.Set(CURLOPT_LOW_SPEED_TIME, timings.lowSpeedTimeSeconds);
    run.Set(CURLOPT_XFERINFOFUNCTION, &CTaskBase::OnTransferProgress);
    run.Set(CURLOPT_XFERINFODATA, static_cast<void*>(task));
    run.Set(CURLOPT_NOPROGRESS, 0L);
    run.Set(CURLOPT_BUFFERSIZE, kContentReceiveBufferBytes);
    run.Set(CURLOPT_UPLOAD_BUFFERSIZE, kContentReceiveBufferBytes);
    return run.Result();
}
