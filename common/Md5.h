#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits.
#include <string>

// Digest of the text's bytes (all of them, NULs included).
std::string GetMD5String(const std::string& text);

// Digest of the file's contents, read in large blocks; empty text when the file cannot be opened or a
// read fails (never the digest of a part of the file).
std::string GetFileMD5(const std::string& path);
