/*
 * Paints the shared item's file-type picture. The key comes from the name and kind, the picture
 * from the icon source, and its place from fitting it into the 40-pixel box.
 */
#include "client/ui/msgbox/SharedIconItem.h"

#include <algorithm>

#include "client/ui/FileIconSource.h"
#include "uilib/render/RenderEngine.h"

namespace {
constexpr int kIconBox = 40;  // the square the icon is fitted into
constexpr int kLeftInset = 10;
constexpr int kTopInset = 2;
}  // namespace

std::string SharedItemIconKey(const std::string& name, bool isFolder) {
    if (isFolder) {
        return "folderextension";
    }
    const std::size_t dot = name.rfind('.');
    // "report.final.pdf" gives ".pdf", dot included; "Makefile" is used whole.
    return dot == std::string::npos ? name : name.substr(dot);
}

UiLib::RECT FitIconInBox(const UiLib::RECT& rc, int width, int height, int box, int left, int top) {
    // An 80 x 40 picture gets scale 2 and becomes 40 x 20, placed 10 pixels down in the box; a 16
    // x 16 one keeps its size and is offset 12 both ways.
    if (width > box || height > box) {
        const float scale = std::max(static_cast<float>(width) / static_cast<float>(box),
                                     static_cast<float>(height) / static_cast<float>(box));
        width = static_cast<int>(static_cast<float>(width) / scale);
        height = static_cast<int>(static_cast<float>(height) / scale);
    }
    const int x = rc.left + left + (box - width) / 2;
    const int y = rc.top + top + (box - height) / 2;
    return {x, y, x + width, y + height};
}

std::string CSharedIconItem::GetIconKey() const {
    // Any kind other than 1 counts as a folder.
    return SharedItemIconKey(m_name, m_kind != 1);
}

UiLib::RECT CSharedIconItem::FitIcon(const UiLib::RECT& rc, int width, int height) {
    return FitIconInBox(rc, width, height, kIconBox, kLeftInset, kTopInset);
}

void CSharedIconItem::DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) {
    UiLib::UiImage icon = GetFileIconSource().GetFileIcon(GetIconKey());
    if (icon.IsNull()) {
        // Without a picture, nothing is painted.
        return;
    }
    const UiLib::RECT clip = GetPos().Intersect(rcPaint);
    UiLib::CRenderEngine::DrawImage(cr, icon, FitIcon(GetPos(), icon.Width(), icon.Height()), clip);
}
