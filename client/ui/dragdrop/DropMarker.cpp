#include "client/ui/dragdrop/DropMarker.h"

#include "client/LocalPaths.h"

std::string DropMarkerPath() {
    const std::string folder = GetTempWorkFolder();
    return folder.empty() ? std::string() : folder + kDropMarkerName;
}
