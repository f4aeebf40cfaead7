#pragma once
// Web pages that windows open in the user's default browser: the pages of the web drive site (its base
// address is a setting of service.ini) and the opening itself, which tests can replace.
#include <functional>
#include <string>

// The web drive site's base address followed by the path ("/#signup"); empty when service.ini cannot
// be read.
std::string WebDriveSitePage(const std::string& path);

// Opens the address with the desktop's default browser; false (and a log line) when none could be
// started. Only on the user-interface thread.
bool OpenWebPage(const std::string& address);

// Replaces the browser for every OpenWebPage until reset with an empty opener; returns the previous one.
using WebPageOpener = std::function<bool(const std::string&)>;
WebPageOpener SetWebPageOpener(WebPageOpener opener);
