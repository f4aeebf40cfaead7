#pragma once
// Pictures of file types from the desktop's icon theme.
#include <cairo.h>

#include <string>

namespace UiLib {

// The theme's icon for the content type guessed from the file's name (or for folders) at
// size x size pixels; a new image surface, or nullptr when the theme has none.
cairo_surface_t* LoadThemeFileIcon(const std::string& fileName, bool isFolder, int size);

}  // namespace UiLib
