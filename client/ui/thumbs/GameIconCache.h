#pragma once
// The game-configuration window's icons from the program's picture cache: each icon is a direct task
// named by the digest of its address; when a worker has it, the window is told by a posted
// WM_GAME_ICON_READY for the tile. User-interface thread only.
#include <vector>

#include "client/ui/game/GameIconSource.h"
#include "client/ui/thumbs/ThumbTask.h"

class CGameIconCache : public IGameIconSource {
public:
    void RequestIcon(HWND window, std::uint64_t tileId, const std::string& address) override;

private:
    std::vector<ThumbTaskPtr> m_pending;  // kept until finished: the cache drops tasks nobody holds
};
