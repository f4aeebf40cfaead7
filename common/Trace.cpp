#include "common/Trace.h"

#include <cstdarg>
#include <cstdio>

#include "common/CallbackSlot.h"

namespace {

constexpr std::size_t kTraceBufferSize = 4096;

CallbackSlot<const std::string&>& TraceSink() {
    static CallbackSlot<const std::string&> sink;
    return sink;
}

// The line and its end go out in one call, so lines of threads tracing at the same time never interleave.
void WriteToStandardError(std::string text) {
    if (text.empty() || text.back() != '\n') {
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void OutputDebugFormat(const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char buffer[kTraceBufferSize];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    std::string text(buffer);
    if (!TraceSink().Call(text)) {
        WriteToStandardError(text);
    }
}

void SetTraceSink(std::function<void(const std::string&)> sink) {
    TraceSink().Set(std::move(sink));
}
