#pragma once
// The game-configuration grid: tiles grouped by age, each group starting on a line of its own under its
// header, and the arithmetic of that layout, kept apart from the controls so it can be checked alone.
#include <cstdint>
#include <vector>

#include "uilib/core/Geometry.h"

// Age groups of a configuration by its update time: updated within 30 days (also one dated in the
// future), within a year, or earlier.
enum GameAgeGroup : int { kGameUpdatedThisMonth = 0, kGameUpdatedThisYear = 1, kGameUpdatedEarlier = 2 };
inline constexpr int kNoGameAgeGroup = 3;

// The group of a configuration updated at `updateTime`, seen at `now` (both in seconds since 1970).
int GameAgeGroupOf(std::int64_t now, std::int64_t updateTime);

inline constexpr int kGameColumnGap = 9;      // between the columns of tiles
inline constexpr int kGameLineGap = 10;       // between the lines of tiles
inline constexpr int kGameHeaderAbove = 40;   // a group's header image stands this far above its tiles
inline constexpr int kGameHeaderWidth = 903;  // size of a header image
inline constexpr int kGameHeaderHeight = 33;

// One tile as the layout sees it: its age group and its margins (the toolkit's padding).
struct GameGridTile {
    int group = kGameUpdatedThisMonth;
    UiLib::RECT margin;
};

struct GameGridLayout {
    int columns = 1;
    int lines = 0;
    int neededHeight = 0;                // the height the tiles take, for the scroll bar
    std::vector<UiLib::RECT> positions;  // one per tile, in order
    std::vector<bool> firstOfGroup;      // one per tile: it starts its group (its header is drawn)
};

// Lays the tiles out in the inner width (plus the horizontal scroll range) from the origin (the inner
// corner less the scroll position). Each group begins half a line further down on a line of its own;
// within a group the tiles fill the columns line by line.
GameGridLayout LayOutGameGrid(const std::vector<GameGridTile>& tiles, int innerWidth, int scrollRangeX,
                              UiLib::SIZE tileSize, UiLib::POINT origin);
