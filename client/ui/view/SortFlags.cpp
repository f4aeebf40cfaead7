/*
 * Definitions of the three sort-direction flags; each starts at 0, so descending.
 */
#include "client/ui/view/SortFlags.h"

int g_sortNameFlag = 0;
int g_sortTimeFlag = 0;
int g_sortSizeFlag = 0;
