#pragma once
// Drawing primitives of the controls: colours with alpha, borders, round corners, images scaled
// into rectangles, text in a font of the window's font table, and clipping.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "uilib/core/Geometry.h"
#include "uilib/render/UiImage.h"

namespace UiLib {

class CPaintManagerUI;

// How an image string draws: "file='res/up.png' source='0,0,1,1' dest='33,4,43,14' fade='128'"
// or just a file name. source cuts a part of the image, dest places it inside the control
// (relative to its top-left corner); without dest the image fills the control.
struct TDrawImageInfo {
    std::wstring file;
    RECT source;
    bool hasSource = false;
    RECT dest;
    bool hasDest = false;
    int fade = 255;
};
TDrawImageInfo ParseImageString(const std::wstring& text);

// Saves the drawing state and clips to a rectangle, with round corners when round is not 0.
class CRenderClip {
public:
    CRenderClip(cairo_t* cr, const RECT& rc, SIZE round = {});
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;

private:
    cairo_t* cr_;
};

class CRenderEngine {
public:
    static void SetSourceColor(cairo_t* cr, std::uint32_t argb);
    static void DrawColor(cairo_t* cr, const RECT& rc, std::uint32_t argb);
    static void DrawRect(cairo_t* cr, const RECT& rc, int size, std::uint32_t argb);  // frame inside rc
    static void DrawRoundRect(cairo_t* cr, const RECT& rc, int size, SIZE round, std::uint32_t argb);
    static void FillRoundRect(cairo_t* cr, const RECT& rc, SIZE round, std::uint32_t argb);
    static void DrawLine(cairo_t* cr, POINT from, POINT to, int size, std::uint32_t argb);
    // Draws the source part of the image scaled into dest, clipped to the paint area.
    static void DrawImage(cairo_t* cr, const UiImage& image, const RECT& dest, const RECT& rcPaint,
                          const RECT* source = nullptr, int fade = 255);
    // Draws an image string for a control at rcItem; false when the image cannot be loaded.
    static bool DrawImageString(cairo_t* cr, CPaintManagerUI* manager, const RECT& rcItem,
                                const RECT& rcPaint, const std::wstring& imageString);
    static void DrawText(cairo_t* cr, CPaintManagerUI* manager, const RECT& rc, const std::wstring& text,
                         std::uint32_t argb, int font, UINT style);
    static SIZE GetTextSize(CPaintManagerUI* manager, const std::wstring& text, int font, UINT style,
                            int width = 0);
};

}  // namespace UiLib
