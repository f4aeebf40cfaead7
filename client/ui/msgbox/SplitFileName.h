#pragma once
// Cuts a file name at its last ".": "a.b.txt" gives "a.b" and "txt"; "readme" gives "readme" and "";
// ".cfg" gives "" and "cfg".
#include <string>

void SplitFileName(std::string name, std::string& stem, std::string& extension);
