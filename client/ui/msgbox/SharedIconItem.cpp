#include "client/ui/msgbox/SharedIconItem.h"

#include "client/ui/FileIconSource.h"
#include "uilib/render/RenderEngine.h"

namespace {
constexpr int kIconBox = 40;  // the square the icon is fitted into
constexpr int kLeftInset = 10;
constexpr int kTopInset = 2;
}  // namespace

std::string CSharedIconItem::GetIconKey() const {
    if (m_kind != 1) {
        return "folderextension";
    }
    const std::size_t dot = m_name.rfind('.');
    return dot == std::string::npos ? m_name : m_name.substr(dot);
}

UiLib::RECT CSharedIconItem::FitIcon(const UiLib::RECT& rc, int width, int height) {
    if (width > kIconBox || height > kIconBox) {
        const float scale =
            std::max(static_cast<float>(width) / kIconBox, static_cast<float>(height) / kIconBox);
        width = static_cast<int>(width / scale);
        height = static_cast<int>(height / scale);
    }
    const int left = rc.left + kLeftInset + (kIconBox - width) / 2;
    const int top = rc.top + kTopInset + (kIconBox - height) / 2;
    return {left, top, left + width, top + height};
}

void CSharedIconItem::DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) {
    UiLib::UiImage icon = GetFileIconSource().GetFileIcon(GetIconKey());
    if (icon.IsNull()) {
        return;
    }
    const UiLib::RECT clip = GetPos().Intersect(rcPaint);
    UiLib::CRenderEngine::DrawImage(cr, icon, FitIcon(GetPos(), icon.Width(), icon.Height()), clip);
}
