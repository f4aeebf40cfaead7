/*
 * Implements the string helpers on std::string, with formatting done in two vsnprintf passes: one
 * to measure, one to write.
 */
#include "common/StringUtil.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/FileUtil.h"

namespace {

constexpr char kWhiteSpace[] = " \t\n\v\f\r";

}  // namespace

std::string& TrimLeft(std::string& text) {
    // An all-white text gives npos, and erase(0, npos) empties it.
    text.erase(0, text.find_first_not_of(kWhiteSpace));
    return text;
}

std::string& TrimRight(std::string& text) {
    std::size_t last = text.find_last_not_of(kWhiteSpace);
    // npos means all white, so everything is erased.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::vector<std::string> SplitString(std::string text, std::string delimiter) {
    std::vector<std::string> parts;
    if (delimiter.empty()) {
        if (!text.empty()) {
            parts.push_back(text);
        }
        return parts;
    }
    std::size_t start = 0;
    // Running to start == size lets the last part be taken; "a,,b," with "," gives "a" and "b",
    // with the empty parts between and after skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + delimiter.size();
    }
    return parts;
}

std::string FormatStringV(const char* format, va_list arguments) {
    va_list measuring;
    // The measuring pass consumes its list, so it works on a copy and the original stays for the
    // second pass.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // An empty result and a format error both give empty text.
    if (length <= 0) {
        return std::string();
    }
    // One byte more for the NUL that vsnprintf writes; the resize drops it.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string FormatString(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    return text;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string FormatString(std::string format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format.c_str(), arguments);
    va_end(arguments);
    return text;
}
#pragma GCC diagnostic pop

bool ReadFileToString(std::string path, std::string& out) {
    std::string contents;
    if (!ReadWholeFile(path, contents)) {
        return false;
    }
    // The text ends at the first NUL byte.
    out.append(contents, 0, contents.find('\0'));
    return true;
}
