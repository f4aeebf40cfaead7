#include "common/StringUtil.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr char kWhiteSpace[] = " \t\n\v\f\r";
constexpr std::size_t kReadBlockSize = 256 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string& TrimLeft(std::string& text) {
    text.erase(0, text.find_first_not_of(kWhiteSpace));
    return text;
}

std::string& TrimRight(std::string& text) {
    std::size_t last = text.find_last_not_of(kWhiteSpace);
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
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0) {
        return std::string();
    }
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
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::unique_ptr<char[]> block(new char[kReadBlockSize]);
    bool sawNul = false;
    std::size_t count = 0;
    while ((count = std::fread(block.get(), 1, kReadBlockSize, file.get())) > 0) {
        if (sawNul) {
            continue;
        }
        const char* nul = static_cast<const char*>(std::memchr(block.get(), '\0', count));
        out.append(block.get(), nul != nullptr ? static_cast<std::size_t>(nul - block.get()) : count);
        sawNul = nul != nullptr;
    }
    return std::ferror(file.get()) == 0;
}
