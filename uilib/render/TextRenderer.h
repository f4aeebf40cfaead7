#pragma once
// Text measuring and drawing with Pango, in the styles of the DT_ flags: alignment, vertical
// centring, single line or word wrapping, and an ellipsis at the end of text that does not fit.
// Hinting is off and anti-aliasing fixed, so the same text gives the same pixels everywhere.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "uilib/core/Geometry.h"
#include "uilib/core/Win32Defs.h"

namespace UiLib {

class UiFont;

class CTextRenderer {
public:
    // Size of the text in the style; width > 0 wraps (DT_WORDBREAK) or cuts (DT_END_ELLIPSIS) there.
    static SIZE Measure(const UiFont& font, const std::wstring& text, UINT style, int width);
    static void Draw(cairo_t* cr, const UiFont& font, const RECT& rc, const std::wstring& text,
                     std::uint32_t argb, UINT style);
    // Index of the character whose cell holds x (single line); used to place an edit's caret.
    static int IndexAtX(const UiFont& font, const std::wstring& text, int x);
    static int XOfIndex(const UiFont& font, const std::wstring& text, int index);
    // The caret's line (one pixel wide) before the character at index, for text drawn by Draw into rc
    // in the style; follows wrapping and alignment, so it suits multi-line text.
    static RECT CaretRect(const UiFont& font, const RECT& rc, const std::wstring& text, int index,
                          UINT style);
};

}  // namespace UiLib
