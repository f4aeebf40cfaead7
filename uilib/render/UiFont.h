#pragma once
// A font of a skin's font table: family, pixel size and style, as Pango describes it.
#include <pango/pango.h>

#include <memory>
#include <string>

namespace UiLib {

class UiFont {
public:
    UiFont(std::wstring family, int pixelSize, bool bold, bool underline, bool italic);
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    const std::wstring& Family() const { return family_; }
    int PixelSize() const { return pixelSize_; }
    bool Bold() const { return bold_; }
    bool Underline() const { return underline_; }
    bool Italic() const { return italic_; }
    const PangoFontDescription* Description() const { return description_; }
    int LineHeight() const;  // pixels of one line of text

    // The family the skins name, so that text looks the same on every machine.
    static constexpr const wchar_t* kDefaultFamily = L"WenQuanYi Zen Hei";

private:
    std::wstring family_;
    int pixelSize_;
    bool bold_;
    bool underline_;
    bool italic_;
    PangoFontDescription* description_;
    mutable int lineHeight_ = -1;
};

}  // namespace UiLib
