#pragma once
// The drag-out marker: the small file "$orvaneclouddrop$" that a drag out of the file view offers to the
// desktop in place of the cloud items (which the desktop cannot fetch). It lies in the private work
// folder while the drag runs; a copy that appears in a folder the user dropped on tells the main window
// where to download the items.
#include <string>
#include <vector>

inline constexpr char kDropMarkerName[] = "$orvaneclouddrop$";

// The drag's own marker: the work folder followed by the marker's name ("" before the work folder is set).
std::string DropMarkerPath();
