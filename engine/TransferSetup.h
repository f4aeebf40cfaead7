#pragma once
// libcurl options that the download and upload tasks share: the transport rules, redirects, the connect
// time-out and the slow transfer limit, the progress function that stops a paused or cancelled task, and
// large buffers.
#include <curl/curl.h>

#include <string>

class CTaskBase;

// True when the url's scheme is one of the comma-separated list ("http,https"), case-insensitively.
bool UrlSchemeIsOneOf(const std::string& url, const std::string& schemes);

// Sets the shared options on the task's handle for a transfer of `url`; the first libcurl error.
CURLcode ApplyContentTransferOptions(CURL* handle, const std::string& url, CTaskBase* task);
