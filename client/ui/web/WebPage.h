#pragma once
// Web pages that the client opens in the desktop's browser: the pages of the web drive site (its base
// address is a setting of service.ini) and the opening itself. The address goes to the default
// application as one argument (platform/Shell.h, GIO), never through a command line, and it is never
// logged: the signed addresses carry the user's token.
#include <functional>
#include <string>

// The web drive site's base address followed by the path ("/#signup"); empty when service.ini cannot
// be read.
std::string WebDriveSitePage(const std::string& path);

// Opens the address with the default browser; false (and a log line without the address) when nothing
// could be started. Only on the user-interface thread.
bool OpenUrlInBrowser(const std::string& address);

// Tests see the addresses instead of starting a browser: the opener replaces the browser until reset
// with an empty one; answers the previous opener. Only on the user-interface thread.
using WebPageOpener = std::function<bool(const std::string& address)>;
WebPageOpener SetWebPageOpener(WebPageOpener opener);
