#pragma once
// The uninstaller's diagnostics: one line per removal step on standard output, a fixed text followed
// directly by a value. There is no log file.
#include <cstdio>
#include <string>

inline void WriteDiagnostic(const std::string& text, const std::string& value = std::string()) {
    std::printf("%s%s\n", text.c_str(), value.c_str());
    std::fflush(stdout);
}
