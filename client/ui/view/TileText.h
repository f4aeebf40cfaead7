#pragma once
// The texts a file tile derives from its resource: the size text and the extension key under which the
// file-type picture and the cached thumbnail are found.
#include <cstdint>
#include <string>

// The extension key of folders.
inline constexpr char kFolderExtension[] = "folderextension";

// "%dB" below 1 KiB, then "%0.2fKB", "%0.2fMB" below 1 GiB and "%0.2fGB" (1024 is 1.00KB).
std::string FormatTileSizeText(std::int64_t size);

// The extension key: "folderextension" for a folder; for a file the part of its name from the last "."
// on (dot included), or the whole name when it holds no ".".
std::string TileExtensionKey(const std::string& name, bool isFolder);
// True when the name holds a "." (only then is the key also the resource's file extension).
bool NameHasExtension(const std::string& name);
