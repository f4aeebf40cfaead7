/*
 * A request arrives as Base64 text. Once it is decoded, SplitRequestText skips five lead-in
 * characters without checking them, then reads the address, the folder after "-path=" and the file
 * name after "-name=". It trims each part and accepts the three only when IsSafeRequest passes.
 * That check rejects NUL bytes and invalid UTF-8, and it requires an http or https address, an
 * absolute folder without a ".." step, and a file name that is one path component displayed as
 * written.
 */
#include "downloader/DownloadRequest.h"

#include <strings.h>

#include "common/DisplayedText.h"
#include "common/PathComponent.h"
#include "platform/TextEncoding.h"

namespace {

const std::string kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLeadInLength = 5;
const std::string kPathMarker = "-path=";
const std::string kNameMarker = "-name=";

std::string Trimmed(const std::string& text, const char* leading, const char* trailing) {
    std::size_t first = text.find_first_not_of(leading);
    if (first == std::string::npos) {
        return std::string();
    }
    std::size_t last = text.find_last_not_of(trailing);
    // The leading and trailing sets differ per caller: the folder keeps trailing tabs, the address
    // keeps tabs at both ends, and text made only of leading characters gives empty text.
    return last == std::string::npos || last < first ? std::string() : text.substr(first, last - first + 1);
}

bool HasNoNul(const std::string& text) {
    return text.find('\0') == std::string::npos;
}

// True when a step of the path is "..": such a folder names another place than it shows.
bool HasParentStep(const std::string& path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        // Each slash-separated step is compared whole with "..", so "a/../b" and "/.." match, but
        // "a..b" and ".../x" do not.
        if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

}  // namespace

std::string Base64Decode(const std::string& text) {
    std::string bytes;
    unsigned int bits = 0;
    int pending = 0;  // bits collected and not yet written
    for (char c : text) {
        std::size_t value = kBase64Alphabet.find(c);
        if (c == '\0' || value == std::string::npos) {
            break;  // "=" and every other character outside the alphabet end the text
        }
        // Each character adds six bits, and a byte is written whenever eight are pending, so
        // "TWFu" yields "Man"; fewer than eight bits left at the end are dropped.
        bits = (bits << 6) | static_cast<unsigned int>(value);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            bytes.push_back(static_cast<char>((bits >> pending) & 0xFF));
        }
    }
    return bytes;
}

bool IsHttpAddress(const std::string& address) {
    // strncasecmp stops at the terminator, so a shorter address fails without reading past its
    // end.
    return strncasecmp(address.c_str(), "http://", 7) == 0 ||
           strncasecmp(address.c_str(), "https://", 8) == 0;
}

bool IsSafeRequest(const stDownloadRequest& request) {
    for (const std::string* part : {&request.address, &request.folder, &request.fileName}) {
        if (!HasNoNul(*part) || !IsValidUtf8(*part)) {
            return false;
        }
    }
    // The NUL check runs first so these C-string checks see each part whole; for an empty folder,
    // folder[0] is the terminator and the test simply fails.
    return IsHttpAddress(request.address) && request.folder[0] == '/' && !HasParentStep(request.folder) &&
           IsUsableFileName(request.fileName);
}

bool IsUsableFileName(const std::string& name) {
    return IsSinglePathComponent(name) && IsDisplayedAsWritten(name);
}

bool SplitRequestText(const std::string& decoded, stDownloadRequest& request) {
    if (decoded.size() < kLeadInLength) {
        return false;
    }
    std::size_t path = decoded.find(kPathMarker, kLeadInLength);
    std::size_t name = decoded.find(kNameMarker, kLeadInLength);
    if (path == std::string::npos || name == std::string::npos || name < path + kPathMarker.size()) {
        return false;
    }
    stDownloadRequest parts;
    parts.address = Trimmed(decoded.substr(kLeadInLength, path - kLeadInLength), " ", " ");
    std::size_t folderStart = path + kPathMarker.size();
    parts.folder = Trimmed(decoded.substr(folderStart, name - folderStart), " \t", " ");
    parts.fileName = Trimmed(decoded.substr(name + kNameMarker.size()), " \t", " \t");
    if (parts.address.empty() || parts.folder.empty() || parts.fileName.empty() || !IsSafeRequest(parts)) {
        return false;
    }
    // request is replaced only on success; a failed split leaves it as it was.
    request = std::move(parts);
    return true;
}
