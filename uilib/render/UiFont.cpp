/*
 * Turns a family, a pixel size and a style into a Pango font description that the font owns and
 * frees in its destructor; the height of one line is measured on first request and then cached.
 */
#include "uilib/render/UiFont.h"

#include "uilib/core/UiString.h"
#include "uilib/render/TextRenderer.h"

namespace UiLib {

UiFont::UiFont(std::wstring family, int pixelSize, bool bold, bool underline, bool italic)
    : family_(std::move(family)),
      pixelSize_(pixelSize > 0 ? pixelSize : 12),
      bold_(bold),
      underline_(underline),
      italic_(italic),
      description_(pango_font_description_new()) {
    pango_font_description_set_family(description_,
                                      WideToUtf8(family_.empty() ? kDefaultFamily : family_).c_str());
    pango_font_description_set_absolute_size(description_, static_cast<double>(pixelSize_) * PANGO_SCALE);
    pango_font_description_set_weight(description_, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description_, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
}

UiFont::~UiFont() {
    pango_font_description_free(description_);
}

int UiFont::LineHeight() const {
    // -1 marks a height not yet measured; the sample text has tall, descending and CJK glyphs, so
    // the height covers all three.
    if (lineHeight_ < 0) {
        lineHeight_ = CTextRenderer::Measure(*this, L"Ag中", DT_SINGLELINE, 0).cy;
    }
    return lineHeight_;
}

}  // namespace UiLib
