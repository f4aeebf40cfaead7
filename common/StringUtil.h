#pragma once
// Trimming, splitting and formatting of narrow (UTF-8) strings, and reading a whole file.
#include <cstdarg>
#include <string>
#include <vector>

// Remove leading / trailing blanks, tabs, line feeds, vertical tabs, form feeds and carriage returns in
// place; bytes from 0x80 up are never white space. Return the string.
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);

// The parts between occurrences of the delimiter, in order, empty parts left out. The delimiter must
// not be empty (an empty delimiter gives the whole text as one part, or nothing for an empty text).
std::vector<std::string> SplitString(std::string text, std::string delimiter);

// printf-style formatting into a string of any length. Never pass outside text as the format: the
// const char* form lets the compiler check literal formats against their arguments.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatString(std::string format, ...);
std::string FormatStringV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// Reads the file in binary mode and appends its text up to the first NUL byte to out. True when the
// whole file was read; false when it cannot be opened or a read fails (nothing is then appended;
// errno tells why).
bool ReadFileToString(std::string path, std::string& out);
