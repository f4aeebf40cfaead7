/*
 * Builds a Pango layout for each call from a UiFont, the text and DT_ style flags. That layout is
 * then measured, drawn clipped into a rectangle, or used to map between character indexes and
 * positions for caret placement. Every layout of a thread comes from one Pango context set to 96
 * dpi, grey anti-aliasing and no hinting. Callers pass wide strings; the text goes to Pango as
 * UTF-8, so indexes are converted between characters and bytes on the way. The file also gives
 * sanitizer suppression lists as weak symbols.
 */
#include "uilib/render/TextRenderer.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "uilib/core/UiString.h"
#include "uilib/render/UiFont.h"

namespace UiLib {

namespace {

// One Pango context per thread (Pango objects are not shared between threads).
PangoContext* ThreadContext() {
    // The holder is built on a thread's first call and its destructor releases the context when
    // that thread ends.
    thread_local struct Holder {
        PangoContext* context;
        Holder() {
            PangoFontMap* map = pango_cairo_font_map_new();
            context = pango_font_map_create_context(map);
            g_object_unref(map);
            // At 96 dpi a font size in points maps to pixels as 96/72 times the size.
            pango_cairo_context_set_resolution(context, 96);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
        }
        ~Holder() { g_object_unref(context); }
    } holder;
    return holder.context;
}

struct LayoutDeleter {
    // Lets LayoutPtr release the layout however a function returns.
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

LayoutPtr MakeLayout(const UiFont& font, const std::wstring& text, UINT style, int width, int height) {
    LayoutPtr layout(pango_layout_new(ThreadContext()));
    pango_layout_set_font_description(layout.get(), font.Description());
    std::string utf8 = WideToUtf8(text);
    if (style & DT_SINGLELINE) {
        // Pango breaks lines at newlines, so single-line text gets spaces in their place.
        std::replace(utf8.begin(), utf8.end(), '\n', ' ');
        std::replace(utf8.begin(), utf8.end(), '\r', ' ');
    }
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
    if (font.Underline()) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout.get(), attrs);
        pango_attr_list_unref(attrs);
    }
    if (width > 0) {
        bool wrap = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE);
        // The width is set only when wrapping, the ellipsis or centre/right alignment needs it.
        // Plain left-aligned text stays unbounded and is never broken.
        if (wrap || (style & DT_END_ELLIPSIS) || (style & (DT_CENTER | DT_RIGHT))) {
            pango_layout_set_width(layout.get(), width * PANGO_SCALE);
        }
        if (wrap) {
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        }
        if (style & DT_END_ELLIPSIS) {
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            // The height is set only for wrapped text with an ellipsis, so the ellipsis lands on
            // the last line that fits in the rectangle.
            if (wrap && height > 0) {
                pango_layout_set_height(layout.get(), height * PANGO_SCALE);
            }
        }
    }
    pango_layout_set_alignment(layout.get(), (style & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                             : (style & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_LEFT);
    return layout;
}

// Top of a layout drawn into rc in the style (DT_VCENTER, DT_BOTTOM or the top).
int LayoutTop(PangoLayout* layout, const RECT& rc, UINT style) {
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    if (style & DT_VCENTER) {
        // With rc 30 tall and text 16 tall, the top is rc.top + 7. Text taller than rc starts
        // above rc.top.
        return rc.top + (rc.GetHeight() - h) / 2;
    }
    return (style & DT_BOTTOM) ? rc.bottom - h : rc.top;
}

}  // namespace

SIZE CTextRenderer::Measure(const UiFont& font, const std::wstring& text, UINT style, int width) {
    // Alignment is dropped so it alone never sets a layout width; the width is set only when
    // wrapping or the ellipsis needs it.
    LayoutPtr layout = MakeLayout(font, text, style & ~(DT_CENTER | DT_RIGHT), width, 0);
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    return {w, h};
}

void CTextRenderer::Draw(cairo_t* cr, const UiFont& font, const RECT& rc, const std::wstring& text,
                         std::uint32_t argb, UINT style) {
    // Empty text or an empty rectangle draws nothing.
    if (text.empty() || rc.IsEmpty()) {
        return;
    }
    LayoutPtr layout = MakeLayout(font, text, style, rc.GetWidth(), rc.GetHeight());
    int y = LayoutTop(layout.get(), rc, style);
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
    // The layout's top-left goes to rc.left. Horizontal alignment comes from the layout width set
    // in MakeLayout.
    cairo_move_to(cr, rc.left, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

int CTextRenderer::IndexAtX(const UiFont& font, const std::wstring& text, int x) {
    LayoutPtr layout = MakeLayout(font, text, DT_SINGLELINE, 0, 0);
    int index = 0;
    int trailing = 0;
    // Pango answers with a UTF-8 byte index plus a trailing count that is non-zero when x is past
    // the middle of the character. Adding the two makes a click on the right half of a character
    // put the caret after it.
    pango_layout_xy_to_index(layout.get(), x * PANGO_SCALE, 0, &index, &trailing);
    std::string utf8 = WideToUtf8(text);
    index = std::min(index, static_cast<int>(utf8.size()));
    // Converts the byte index into a character offset, which is then capped at the text length.
    long chars = g_utf8_pointer_to_offset(utf8.c_str(), utf8.c_str() + index);
    return static_cast<int>(std::min<long>(chars + trailing, static_cast<long>(text.size())));
}

int CTextRenderer::XOfIndex(const UiFont& font, const std::wstring& text, int index) {
    index = std::clamp(index, 0, static_cast<int>(text.size()));
    // Width of the text before index, measured on one line: index 3 in "hello" gives the width of
    // "hel".
    return Measure(font, text.substr(0, static_cast<size_t>(index)), DT_SINGLELINE, 0).cx;
}

RECT CTextRenderer::CaretRect(const UiFont& font, const RECT& rc, const std::wstring& text, int index,
                              UINT style) {
    index = std::clamp(index, 0, static_cast<int>(text.size()));
    LayoutPtr layout = MakeLayout(font, text, style, rc.GetWidth(), rc.GetHeight());
    // Pango takes a byte index, so the UTF-8 length of the prefix is used.
    auto byteIndex = static_cast<int>(WideToUtf8(text.substr(0, static_cast<size_t>(index))).size());
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout.get(), byteIndex, &caret, nullptr);
    int x = rc.left + PANGO_PIXELS(caret.x);
    // Uses the same top as Draw, so the caret lines up with the drawn text in any vertical style.
    int top = LayoutTop(layout.get(), rc, style) + PANGO_PIXELS(caret.y);
    return {x, top, x + 1, top + std::max(1, PANGO_PIXELS(caret.height))};
}

}  // namespace UiLib

// Fontconfig keeps its configuration until the process ends, which LeakSanitizer reports as a
// leak in every program that draws text. Weak, so a program that has its own list can replace it
// (and should then list fontconfig too).
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Pango loads the fontconfig configuration on a thread of its own, and GLib's locks (also taken by
// gdk-pixbuf) are futexes that ThreadSanitizer cannot see. None of these libraries is built for
// ThreadSanitizer, which then misreads their hand-overs as races and their locks as misused.
extern "C" __attribute__((weak, used)) const char* __tsan_default_suppressions() {
    return "called_from_lib:libfontconfig.so\n"
           "called_from_lib:libpangoft2-1.0.so\n"
           "called_from_lib:libpango-1.0.so\n"
           "called_from_lib:libpangocairo-1.0.so\n"
           "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libgdk_pixbuf-2.0.so\n"
           "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libcairo.so\n"
           "race:libfreetype.so\n"
           "mutex:libglib-2.0.so\n"
           "mutex:libgdk_pixbuf-2.0.so\n"
           "mutex:libpangoft2-1.0.so\n";
}
