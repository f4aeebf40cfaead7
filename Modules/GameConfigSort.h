#pragma once
// The order of the game-configuration list: a partition sort by update time. Entries with equal update
// times end up in the order this procedure gives them, which is the order the list window has always
// shown, so the procedure is kept step for step rather than replaced by a library sort.
#include <vector>

#include "Modules/Records/SessionRecords.h"

// Sorts the whole vector by update time, newest first when `descending`, oldest first otherwise.
void SortGameConfigs(std::vector<_GameConfigInfo>& entries, bool descending);
