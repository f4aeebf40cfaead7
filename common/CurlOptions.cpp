/*
 * A failing ApplySecureTransport result starts the run, so every later option is then skipped.
 */
#include "common/CurlOptions.h"

#include "common/SecureTransport.h"

CurlOptionRun StartFollowedTransfer(CURL* handle, const std::string& url) {
    CurlOptionRun run(handle, ApplySecureTransport(handle, url));
    run.Set(CURLOPT_URL, url.c_str());
    run.Set(CURLOPT_FOLLOWLOCATION, 1L);
    run.Set(CURLOPT_MAXREDIRS, 5L);
    run.Set(CURLOPT_NOSIGNAL, 1L);
    return run;
}
