/*
 * Draws with cairo into integer rectangles: colour fills, frames whose stroke is moved inward by
 * half the line width, round-corner paths built from four scaled quarter arcs, and images cut from
 * a source rectangle, scaled into a destination and clipped to the paint area. Image strings are
 * split into file, source, dest and fade by a key='value' scanner. DrawImageString then loads the
 * file through the paint manager and places dest relative to the control. CRenderClip saves the
 * cairo state when built and restores it when destroyed, so clips end with the scope that made
 * them. Text and text sizes go to CTextRenderer with a font from the manager.
 */
#include "uilib/render/RenderEngine.h"

#include <cmath>
#include <cwctype>

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/TextRenderer.h"
#include "uilib/render/UiFont.h"

namespace UiLib {

namespace {

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // Radii are capped at half the side, so a 100-wide rectangle asked for a 60 radius gets 50.
    // Zero in either direction gives a plain rectangle.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    // Each corner scales a unit circle to the two radii around that corner's centre. Save and
    // restore keep that scale off the rest of the path and off the line width.
    cairo_save(cr);
    cairo_translate(cr, x + w - rx, y + ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, -M_PI / 2, 0);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, x + w - rx, y + h - ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI / 2);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, x + rx, y + h - ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI / 2, M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, x + rx, y + ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI, 3 * M_PI / 2);
    cairo_restore(cr);
    cairo_close_path(cr);
}

// Value of key='value' in an image string, or nothing.
bool FindQuotedValue(const std::wstring& text, const std::wstring& key, std::wstring& value) {
    size_t pos = 0;
    while ((pos = text.find(key, pos)) != std::wstring::npos) {
        // The key counts only at the start of the text or after whitespace, so searching "file"
        // skips the one inside "profile='x'". Spaces may follow the key before '='.
        bool startsWord = pos == 0 || std::iswspace(text[pos - 1]);
        size_t eq = pos + key.size();
        while (eq < text.size() && std::iswspace(text[eq])) {
            ++eq;
        }
        if (startsWord && eq < text.size() && text[eq] == L'=') {
            // The first quote after '=' opens the value and the next copy of the same character
            // closes it, so file="a'b" gives a'b. A missing quote ends the search with false.
            size_t quote = text.find_first_of(L"'\"", eq);
            if (quote == std::wstring::npos) {
                return false;
            }
            size_t end = text.find(text[quote], quote + 1);
            if (end == std::wstring::npos) {
                return false;
            }
            value = text.substr(quote + 1, end - quote - 1);
            return true;
        }
        pos += key.size();
    }
    return false;
}

}  // namespace

TDrawImageInfo ParseImageString(const std::wstring& text) {
    TDrawImageInfo info;
    std::wstring value;
    // Without a file key the whole string is the file name, and any other keys are ignored.
    if (!FindQuotedValue(text, L"file", info.file)) {
        info.file = text;
        return info;
    }
    if (FindQuotedValue(text, L"source", value)) {
        info.source = ParseRect(value);
        info.hasSource = true;
    }
    if (FindQuotedValue(text, L"dest", value)) {
        info.dest = ParseRect(value);
        info.hasDest = true;
    }
    if (FindQuotedValue(text, L"fade", value)) {
        auto numbers = ParseIntList(value);
        // An empty fade list gives full opacity; other values are clamped, so fade='300' gives
        // 255.
        info.fade = numbers.empty() ? 255 : std::clamp(numbers[0], 0, 255);
    }
    return info;
}

CRenderClip::CRenderClip(cairo_t* cr, const RECT& rc, SIZE round) : cr_(cr) {
    cairo_save(cr_);
    if (round.cx > 0 && round.cy > 0) {
        // round holds the corner's full size, halved to get radii: {8,8} gives a radius of 4.
        RoundRectPath(cr_, rc.left, rc.top, rc.GetWidth(), rc.GetHeight(), round.cx / 2.0, round.cy / 2.0);
    } else {
        cairo_rectangle(cr_, rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
    }
    cairo_clip(cr_);
}

CRenderClip::~CRenderClip() {
    // Pairs with the save in the constructor, which also removes the clip.
    cairo_restore(cr_);
}

void CRenderEngine::SetSourceColor(cairo_t* cr, std::uint32_t argb) {
    // The alpha is in the top byte: 0x80FF0000 is red at 128/255 opacity.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

void CRenderEngine::DrawColor(cairo_t* cr, const RECT& rc, std::uint32_t argb) {
    // A fully transparent colour is skipped without drawing.
    if (rc.IsEmpty() || (argb >> 24) == 0) {
        return;
    }
    SetSourceColor(cr, argb);
    cairo_rectangle(cr, rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
    cairo_fill(cr);
}

void CRenderEngine::DrawRect(cairo_t* cr, const RECT& rc, int size, std::uint32_t argb) {
    if (size <= 0 || rc.IsEmpty() || (argb >> 24) == 0) {
        return;
    }
    SetSourceColor(cr, argb);
    cairo_set_line_width(cr, size);
    // Cairo centres a stroke on its path, so insetting by half the width keeps the frame inside
    // rc. Size 2 on {0,0,10,10} strokes a path at 1..9 and covers 0..10.
    cairo_rectangle(cr, rc.left + size / 2.0, rc.top + size / 2.0, rc.GetWidth() - size,
                    rc.GetHeight() - size);
    cairo_stroke(cr);
}

void CRenderEngine::DrawRoundRect(cairo_t* cr, const RECT& rc, int size, SIZE round, std::uint32_t argb) {
    if (size <= 0 || rc.IsEmpty() || (argb >> 24) == 0) {
        return;
    }
    SetSourceColor(cr, argb);
    cairo_set_line_width(cr, size);
    RoundRectPath(cr, rc.left + size / 2.0, rc.top + size / 2.0, rc.GetWidth() - size, rc.GetHeight() - size,
                  round.cx / 2.0, round.cy / 2.0);
    cairo_stroke(cr);
}

void CRenderEngine::FillRoundRect(cairo_t* cr, const RECT& rc, SIZE round, std::uint32_t argb) {
    if (rc.IsEmpty() || (argb >> 24) == 0) {
        return;
    }
    SetSourceColor(cr, argb);
    RoundRectPath(cr, rc.left, rc.top, rc.GetWidth(), rc.GetHeight(), round.cx / 2.0, round.cy / 2.0);
    cairo_fill(cr);
}

void CRenderEngine::DrawLine(cairo_t* cr, POINT from, POINT to, int size, std::uint32_t argb) {
    SetSourceColor(cr, argb);
    cairo_set_line_width(cr, size);
    // The half-pixel shift centres the line on pixel centres, so a 1-pixel line covers one row or
    // column instead of blurring over two.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
    cairo_stroke(cr);
}

void CRenderEngine::DrawImage(cairo_t* cr, const UiImage& image, const RECT& dest, const RECT& rcPaint,
                              const RECT* source, int fade) {
    if (image.IsNull() || dest.IsEmpty() || !dest.Intersects(rcPaint)) {
        return;
    }
    RECT src = source != nullptr ? *source : RECT{0, 0, image.Width(), image.Height()};
    // The source is limited to the image: on a 16x16 image, {8,0,24,16} becomes {8,0,16,16}.
    src = src.Intersect({0, 0, image.Width(), image.Height()});
    if (src.IsEmpty()) {
        return;
    }
    RECT area = dest.Intersect(rcPaint);
    cairo_save(cr);
    cairo_rectangle(cr, area.left, area.top, area.GetWidth(), area.GetHeight());
    cairo_clip(cr);
    // From here on user space is source pixels: a 16-wide source drawn into a 32-wide dest scales
    // by 2.
    cairo_translate(cr, dest.left, dest.top);
    cairo_scale(cr, static_cast<double>(dest.GetWidth()) / src.GetWidth(),
                static_cast<double>(dest.GetHeight()) / src.GetHeight());
    // The surface is shifted by -src.left/-src.top, so the source's top-left lands on dest's
    // corner. The second clip, in source space, keeps neighbouring pixels of the image out, and
    // PAD repeats edge pixels so filtering does not fade the border.
    cairo_set_source_surface(cr, image.Surface(), -src.left, -src.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, src.left, src.top, src.GetWidth(), src.GetHeight());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, fade / 255.0);
    cairo_restore(cr);
}

bool CRenderEngine::DrawImageString(cairo_t* cr, CPaintManagerUI* manager, const RECT& rcItem,
                                    const RECT& rcPaint, const std::wstring& imageString) {
    if (manager == nullptr || imageString.empty()) {
        return false;
    }
    TDrawImageInfo info = ParseImageString(imageString);
    const TImageInfo* image = manager->GetImageEx(info.file);
    if (image == nullptr) {
        return false;
    }
    RECT dest = rcItem;
    if (info.hasDest) {
        // dest is relative to the control's corner: rcItem at (100,50) moves dest {33,4,43,14} to
        // {133,54,143,64}. Only its right and bottom are cut to the control.
        dest = info.dest.Offset(rcItem.left, rcItem.top);
        dest.right = std::min(dest.right, rcItem.right);
        dest.bottom = std::min(dest.bottom, rcItem.bottom);
    }
    DrawImage(cr, image->image, dest, rcPaint, info.hasSource ? &info.source : nullptr, info.fade);
    return true;
}

void CRenderEngine::DrawText(cairo_t* cr, CPaintManagerUI* manager, const RECT& rc, const std::wstring& text,
                             std::uint32_t argb, int font, UINT style) {
    if (manager == nullptr) {
        return;
    }
    CTextRenderer::Draw(cr, manager->GetFont(font), rc, text, argb, style);
}

SIZE CRenderEngine::GetTextSize(CPaintManagerUI* manager, const std::wstring& text, int font, UINT style,
                                int width) {
    if (manager == nullptr) {
        return {};
    }
    return CTextRenderer::Measure(manager->GetFont(font), text, style, width);
}

}  // namespace UiLib
