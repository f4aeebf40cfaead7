/*
 * Picks a header's image: blank unless it is the sorted column; the time column places its arrow
 * elsewhere.
 */
#include "client/ui/mainframe/SortHeaderImages.h"

std::wstring SortHeaderImage(SortColumn header, SortColumn sortedBy, bool flagSet) {
    if (header != sortedBy) {
        return kSortBlankImage;
    }
    if (header == kSortByTime) {
        return flagSet ? kSortTimeUpImage : kSortTimeDownImage;
    }
    return flagSet ? kSortUpImage : kSortDownImage;
}
