#pragma once
// The download shell's request: one command-line argument (or a message forwarded by a later start)
// holding, in Base64, a lead-in of 5 characters that is never looked at, the download address, "-path="
// and the target folder, "-name=" and the file name, usually separated by blanks.
#include <string>

struct stDownloadRequest {
    std::string address;   // http or https
    std::string folder;    // absolute, without "..", as written in the request
    std::string fileName;  // IsUsableFileName
};

// Decodes Base64 (the RFC 4648 alphabet with "+" and "/"): stops at the first "=" or at the first
// character outside the alphabet; each group of four characters gives three bytes, a last group of two or
// three characters one or two bytes, a single last character nothing.
std::string Base64Decode(const std::string& text);

// Splits a decoded text into its parts. Each marker counts at its first occurrence after the lead-in; the
// address loses leading and trailing blanks, the folder leading blanks and tabs and trailing blanks, the
// file name leading and trailing blanks and tabs. False when the text is no valid request: shorter than
// the lead-in, a marker missing or "-name=" before "-path=", an empty part, or a part that is unsafe to
// act on (see IsSafeRequest).
bool SplitRequestText(const std::string& decoded, stDownloadRequest& request);

// The parts can be shown and acted on: the address is http or https, the folder absolute and without a
// ".." step (what the dialog shows is where the file goes), the file name usable (IsUsableFileName), and
// no part holds a NUL byte or text that is not UTF-8.
bool IsSafeRequest(const stDownloadRequest& request);

// A name the shell saves a file under, from the request or as edited in the dialog: a single path
// component that shows exactly as it is saved (common/DisplayedText.h: no control characters, no
// direction marks).
bool IsUsableFileName(const std::string& name);

// True for "http://..." and "https://..." (the scheme in any case).
bool IsHttpAddress(const std::string& address);
