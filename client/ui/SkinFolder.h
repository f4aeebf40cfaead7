#pragma once
// Where the main program's skins live: the program's folder + "Skins/Orvane_Cloud/". Every skin file
// and every picture path of the program ("res/...") is built from it.
#include <string>

std::wstring GetSkinFolder();

// GetSkinFolder() + name, as narrow UTF-8 text (for file access outside the toolkit).
std::string GetSkinFilePath(const std::string& name);
