#pragma once
// The direction of each sort key of the file view, process-wide: non-zero sorts ascending, 0 descending.
// The main window toggles the flag of the column the user clicks; the view reads them when it sorts.
// User-interface thread only.
extern int g_sortNameFlag;
extern int g_sortTimeFlag;
extern int g_sortSizeFlag;
