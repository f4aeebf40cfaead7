#pragma once
// The folders where the programs keep their files. Every folder is returned without a trailing "/", is
// created on demand with mode 0700, and comes back as the empty string when it cannot be made.
#include <string>

// $ORVANE_HOME when set, else ${XDG_DATA_HOME:-~/.local/share}/OrvaneCloud: settings, logs, thumbnail
// cache, crash dumps.
std::string GetUserDataFolder();

// ${XDG_CACHE_HOME:-~/.cache}/OrvaneCloud: files opened from the drive, the drag-out marker.
std::string GetWorkFolder();

// $XDG_RUNTIME_DIR/OrvaneCloud for single-instance locks and sockets, else the per-user data folder.
std::string GetRuntimeFolder();

// Folder of the running executable (/proc/self/exe); empty when it cannot be read.
std::string GetProgramFolder();

// File name of the running executable; empty when it cannot be read.
std::string GetProgramFileName();
