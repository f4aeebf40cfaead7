#pragma once
// The main window's check of a new name that the in-place rename hands in: white space at both ends is
// taken off, and an empty name, or a file name that is nothing but an extension (".txt"), is refused.
#include <string>

// Trims the name in place; true when it may become the resource's new name.
bool AcceptNewName(std::string& name, bool isFile);
