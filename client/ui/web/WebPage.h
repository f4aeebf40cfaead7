#pragma once
// Web pages that the client opens in the desktop's browser. The address goes to the default application
// as one argument (platform/Shell.h, GIO), never through a command line, and it is never logged: the
// signed addresses carry the user's token.
#include <functional>
#include <string>

// Opens the address with the default browser; false when nothing could be started (nothing is shown).
bool OpenUrlInBrowser(const std::string& address);

// Tests see the addresses instead of starting a browser: the opener replaces the browser until reset
// with an empty one; answers the previous opener. Only on the user-interface thread.
using WebPageOpener = std::function<bool(const std::string& address)>;
WebPageOpener SetWebPageOpener(WebPageOpener opener);
