#pragma once
// The drag-out marker: the small file "$orvaneclouddrop$" that a drag out of the file view offers to the
// desktop in place of the cloud items (which the desktop cannot fetch). It lies in the private work
// folder while the drag runs; a copy that appears in a folder the user dropped on tells the main window
// where to download the items.
//
// Its content is a random token of the drag on the first line, then the ids of the dragged items: one
// id alone, several ids each followed by ";". A copy is acted on only when its content is exactly that
// of our own drag, so a file that someone else names like the marker never starts a download.
#include <string>
#include <vector>

inline constexpr char kDropMarkerName[] = "$orvaneclouddrop$";

// The drag's own marker: the work folder followed by the marker's name ("" before the work folder is set).
std::string DropMarkerPath();
// True when the last component of the path is exactly the marker's name.
bool IsDropMarkerPath(const std::string& path);
// The ids text of a drag: "id" for one, "id1;id2;" for several.
std::string MarkerIdsText(const std::vector<std::string>& ids);
// A new random token (32 hexadecimal digits).
std::string MakeDragToken();
std::string MarkerContent(const std::string& token, const std::string& idsText);
// The content of a copy of a marker: a regular file of at most kMaxMarkerSize bytes, opened without
// following a link and without waiting (a FIFO put in its place is refused at once). False for anything
// else.
inline constexpr long kMaxMarkerSize = 1 << 20;  // a token and a few ids; anything larger is no marker
bool ReadMarkerCopy(const std::string& path, std::string& content);
// The ids of marker content (the part after the token line, split at ";", empty parts skipped).
std::vector<std::string> MarkerIds(const std::string& content);
