#pragma once
// The process-wide cookie list of the HTTP client: cookie lines in the Netscape cookie-file form that
// libcurl reports, shared by every transfer of the process under its own lock.
#include <curl/curl.h>

#include <string>
#include <vector>

// Most cookies the list keeps; a server cannot make every later request slower by setting more.
constexpr size_t kMaxStoredCookies = 300;

// Hands the stored cookies to a handle whose cookie engine is on; with an empty list the handle first
// forgets every cookie it holds ("ALL").
void ApplyStoredCookies(CURL* handle);

// Replaces the stored list with the cookies that the handle holds; a handle without cookies leaves the
// list as it was. A cookie replaces the one of the same name, domain and path in its place; new cookies
// beyond kMaxStoredCookies are dropped. Nothing for a null handle.
void StoreCookiesOf(CURL* handle);

// A copy of the stored lines (tests and diagnostics).
std::vector<std::string> GetStoredCookies();

// Empties the list (tests start from a clean process state).
void ClearStoredCookies();
