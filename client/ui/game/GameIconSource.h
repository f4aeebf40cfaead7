#pragma once
// Where the tiles of the game-configuration window get their icons: the program's picture cache downloads
// the icon of an address once and keeps it on disk, under the digest of the address (never the service's
// file name: client/ui/thumbs/ThumbFileNames.h). The window reaches it only through this interface and
// names each tile by an id, never by a pointer, so an answer that comes after its tile went is dropped.
#include <cstdint>
#include <string>

#include "client/ui/WindowJobs.h"

// The answer to one request, posted to the window as WM_GAME_ICON_READY (wParam: the heap record, which
// the window frees; the releaser of that number frees one that no window takes).
struct GameIconReady : PostedRecord {
    std::uint64_t tileId = 0;
    std::string path;  // the picture file; empty when the icon could not be had
};

class IGameIconSource {
public:
    virtual ~IGameIconSource() = default;
    // Asks for the icon at the address for the tile. When the picture is on disk, or cannot be had, the
    // source posts WM_GAME_ICON_READY with a GameIconReady for the tile to the window, from any thread.
    // Called on the user-interface thread; must not block.
    virtual void RequestIcon(HWND window, std::uint64_t tileId, const std::string& address) = 0;
};

// The installed source, or null (the tiles then ask nothing and show no icon).
IGameIconSource* GetGameIconSource();
// Installs a source (null: none); only on the user-interface thread.
void SetGameIconSource(IGameIconSource* source);
