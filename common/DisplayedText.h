#pragma once
// Text that a window shows exactly as it is stored. Control characters (C0, DEL, C1) and the Unicode
// marks that turn the direction of the text around them (U+200E, U+200F, U+061C, U+202A to U+202E,
// U+2066 to U+2069) make a text show differently from what it holds: "invoice" U+202E "gpj.exe" shows
// as "invoiceexe.jpg". A name that the user confirms before it is used must hold none of them.
#include <string>

// True when the text is well-formed UTF-8 without control characters and without direction marks.
bool IsDisplayedAsWritten(const std::string& utf8);
