#pragma once
// Where a drag out may land: the roots of the folder trees that the drop-out watcher walks, and the mount
// points, which a walk does not enter from above (a mount is walked only when it is a root itself).
#include <string>
#include <vector>

// Every mount point of the mount table (/proc/self/mounts), its escapes ("\040" for a space) undone.
std::vector<std::string> MountPoints();

// The home folder, its XDG user folders that exist, and the mount points below /media and /run/media
// that the user may write into (removable media: /media/<user>/..., /run/media/<user>/...); sorted, each
// once.
std::vector<std::string> DefaultDropOutRoots();
