#pragma once
// Where skin files (XML and images) are read from: a folder on disk or a zip archive in memory.
// Names in skins are relative to it and may use "\" or "/"; absolute paths are read from disk.
#include <cstddef>
#include <string>

namespace UiLib {

class CSkinResources {
public:
    static void SetFolder(const std::wstring& folder);
    static std::wstring GetFolder();
    static bool SetZip(const void* data, std::size_t size);  // false when it is no zip archive
    static void ClearZip();
    static bool Read(const std::wstring& name, std::string& bytes);
};

}  // namespace UiLib
