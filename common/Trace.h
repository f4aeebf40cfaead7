#pragma once
// The trace channel of every program: "[WARNING]" and "[ERROR]" lines for the developer. Lines go to
// standard error unless a sink is installed (tests capture them that way).
#include <functional>
#include <string>

// Formats like printf into at most 4095 characters and hands the text to the sink.
void OutputDebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs the sink that receives every trace text; an empty function sends the texts to standard
// error again. Safe to call from any thread.
void SetTraceSink(std::function<void(const std::string&)> sink);
