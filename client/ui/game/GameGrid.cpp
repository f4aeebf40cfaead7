/*
 * Sorts a configuration into an age group and computes where the tiles of the grid go, line by
 * line. Worked example: with 170×76 tiles, a column step is 179 and a line step is 86. An inner
 * width of 900 gives 5 columns.
 */
#include "client/ui/game/GameGrid.h"

#include <algorithm>

namespace {

constexpr std::int64_t kThirtyDays = 2592000;  // seconds
constexpr std::int64_t kOneYear = 31536000;

}  // namespace

int GameAgeGroupOf(std::int64_t now, std::int64_t updateTime) {
    const std::int64_t age = now - updateTime;
    // A future update time gives a negative age, which also lands here; an age of 40 days falls
    // through to the year test.
    if (age <= kThirtyDays) {
        return kGameUpdatedThisMonth;
    }
    return age <= kOneYear ? kGameUpdatedThisYear : kGameUpdatedEarlier;
}

GameGridLayout LayOutGameGrid(const std::vector<GameGridTile>& tiles, int innerWidth, int scrollRangeX,
                              UiLib::SIZE tileSize, UiLib::POINT origin) {
    GameGridLayout layout;
    // A zero tile height yields the empty layout, with 1 column and 0 lines.
    if (tiles.empty() || tileSize.cy == 0) {
        return layout;
    }
    const int columnStep = tileSize.cx + kGameColumnGap;
    layout.columns = columnStep > 0 ? std::max(1, (innerWidth + scrollRangeX) / columnStep) : 1;
    const int lineStep = tileSize.cy + kGameLineGap;
    double line = 0;  // lines so far; a group's start adds half a line for its header
    int group = kNoGameAgeGroup;
    int inGroup = 0;
    int column = 0;
    int top = origin.y;
    for (const GameGridTile& tile : tiles) {
        // A group starts whenever the group changes from the previous tile, so tiles must arrive
        // sorted by group to keep one header per group.
        const bool startsGroup = tile.group != group;
        if (startsGroup) {
            line += 0.5;
            top = origin.y + static_cast<int>(lineStep * line);
            line += 1;
            column = 0;
            inGroup = 0;
            group = tile.group;
        } else if (inGroup % layout.columns == 0) {
            top = origin.y + static_cast<int>(lineStep * line);
            line += 1;
            column = 0;
        }
        ++inGroup;
        const int left = origin.x + tile.margin.left + column * columnStep;
        const int y = top + tile.margin.top;
        layout.positions.push_back({left, y, left + tileSize.cx, y + tileSize.cy});
        layout.firstOfGroup.push_back(startsGroup);
        ++column;
    }
    layout.lines = static_cast<int>(line);
    // The height counts half-line header spaces at their tile-height share and ignores the origin.
    layout.neededHeight = static_cast<int>(line * tileSize.cy + (line - 1) * kGameLineGap);
    return layout;
}
