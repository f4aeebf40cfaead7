#pragma once
// How a tooltip looks, whichever backend shows it: the default font on a pale panel with a thin frame,
// one line as wide as its text, wrapped only where the text is wider than the maximum width. The size is
// computed here once; the toolkit places the tooltip with it and the desktop backend paints it with Paint.
#include <cairo.h>

#include <string>

#include "uilib/core/Geometry.h"

namespace UiLib {

namespace ToolTipLook {

// The widest text line of a tooltip that follows the mouse; longer texts wrap there.
inline constexpr int kHoverMaxWidth = 300;

// The whole tooltip (frame and padding included) for the text, wrapped at maxWidth pixels of text.
SIZE Size(const std::wstring& text, int maxWidth);
// Paints the tooltip of that size at (0, 0): panel, frame and the text wrapped as Size wrapped it.
void Paint(cairo_t* cr, const std::wstring& text, int maxWidth, SIZE size);

}  // namespace ToolTipLook

}  // namespace UiLib
