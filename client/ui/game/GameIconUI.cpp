/*
 * Paints the content of one tile: the configuration's icon, scaled into its image box, and its
 * file name. Hover and selection go to the view under the container's id. The icon is requested
 * lazily on first paint, and the tile follows a not requested, requested, done sequence until
 * OnIconReady loads the file.
 */
#include "client/ui/game/GameIconUI.h"

#include <algorithm>

#include "client/ui/game/ConfigIconView.h"
#include "client/ui/game/GameGrid.h"
#include "client/ui/game/GameIconContainer.h"
#include "client/ui/game/GameIconSource.h"
#include "common/TextConvert.h"

namespace {

// Attributes of the tile's skin that this window reads but does not paint.
constexpr const wchar_t* kUnusedColours[] = {L"infocolor",           L"hotbordercolor", L"pushedbordercolor",
                                             L"selectedbordercolor", L"hotbkcolor",     L"pushedbkcolor",
                                             L"selectedbkcolor"};
constexpr const wchar_t* kUnusedBoxes[] = {L"deletebox", L"imagebox1", L"textbox1", L"timebox", L"sizebox"};

template <std::size_t N>
bool IsOneOf(const std::wstring& name, const wchar_t* const (&names)[N]) {
    // Compares whole names, so only exact attribute names match.
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

UiLib::RECT Offset(const UiLib::RECT& box, const UiLib::RECT& origin) {
    // Skin boxes are relative to the tile's corner; this moves them to screen coordinates.
    return box.Offset(origin.left, origin.top);
}

}  // namespace

CGameIconUI::CGameIconUI() {
    m_cxyFixed = {kWidth, kHeight};
}

void* CGameIconUI::GetInterface(const std::wstring& name) {
    return name == L"GameIcon" ? this : CControlUI::GetInterface(name);
}

std::wstring CGameIconUI::GetToolTip() const {
    return m_hasConfig ? L"启动" + ToWString(m_info.fileName) : std::wstring();
}

void CGameIconUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"font") {
        // Only the width part of the parsed size is kept as the font.
        m_font = UiLib::ParseSize(value).cx;
    } else if (name == L"textcolor") {
        m_textColor = UiLib::ParseColor(value);
    } else if (name == L"textbox") {
        m_textBox = UiLib::ParseRect(value);
    } else if (name == L"imagebox") {
        m_imageBox = UiLib::ParseRect(value);
    } else if (!IsOneOf(name, kUnusedColours) && !IsOneOf(name, kUnusedBoxes)) {
        CControlUI::SetAttribute(name, value);
    }
}

void CGameIconUI::SetConfig(const _GameConfigInfo& info, std::int64_t now) {
    m_info = info;
    m_hasConfig = true;
    // The group is fixed at the time given, not refreshed while the window stays open.
    m_ageGroup = GameAgeGroupOf(now, info.updateTime);
    Invalidate();
}

void CGameIconUI::SetSelected(bool selected) {
    // Repaints only when the state really changes.
    if (m_selected != selected) {
        m_selected = selected;
        Invalidate();
    }
}

void CGameIconUI::DoEvent(UiLib::TEventUI& event) {
    // Without a container the id is kNoTile.
    const std::uint64_t id = m_pContainer != nullptr ? m_pContainer->GetTileId() : 0;
    switch (event.Type) {
        case UiLib::UIEVENT_KEYUP:
        case UiLib::UIEVENT_DBLCLICK:
        case UiLib::UIEVENT_CONTEXTMENU:
            // These events are dropped entirely: no base handling and no repaint.
            return;
        case UiLib::UIEVENT_MOUSEENTER:
            m_hot = true;
            if (m_pView != nullptr) {
                m_pView->HoverTile(id);
            }
            break;
        case UiLib::UIEVENT_MOUSELEAVE:
            m_hot = false;
            // Moving onto the tile's own delete button keeps the tile hovered.
            if (m_pView != nullptr && !IsPointerInContainer(event.ptMouse)) {
                m_pView->LeaveTile(id);
            }
            break;
        case UiLib::UIEVENT_BUTTONDOWN:
            m_pushed = true;
            break;
        case UiLib::UIEVENT_BUTTONUP:
            m_pushed = false;
            // A release outside the tile cancels, with no selection.
            if (!m_rcItem.Contains(event.ptMouse)) {
                m_hot = false;
            } else if (m_pView != nullptr) {
                m_pView->SelectTile(id);
            }
            break;
        case UiLib::UIEVENT_RBUTTONUP:
            // A right click selects an unselected tile and leaves an already-selected one alone.
            if (!m_selected && m_pView != nullptr) {
                m_pView->SelectTile(id);
            }
            break;
        default:
            // Other events go to the base and return without the extra repaint.
            CControlUI::DoEvent(event);
            return;
    }
    Invalidate();
}

bool CGameIconUI::IsPointerInContainer(UiLib::POINT point) const {
    return m_pContainer != nullptr && m_pContainer->GetPos().Contains(point);
}

void CGameIconUI::DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) {
    // If the request bails out early, the state stays not requested, so a later paint tries again.
    if (m_iconState == kIconNotRequested && m_hasConfig) {
        RequestIcon();
    }
    CControlUI::DoPaint(cr, rcPaint);
}

void CGameIconUI::RequestIcon() {
    IGameIconSource* source = GetGameIconSource();
    if (source == nullptr || m_pManager == nullptr || m_pContainer == nullptr) {
        return;
    }
    // An empty address needs no request and is marked done at once.
    if (m_info.iconUrl.empty()) {
        m_iconState = kIconDone;
        return;
    }
    m_iconState = kIconRequested;
    // The answer is posted to the window that paints this tile.
    source->RequestIcon(m_pManager->GetPaintWindow(), m_pContainer->GetTileId(), m_info.iconUrl);
}

void CGameIconUI::OnIconReady(const std::string& path) {
    m_iconState = kIconDone;
    // An empty path leaves a null image, so PaintStatusImage draws nothing.
    m_icon = path.empty() ? UiLib::UiImage() : UiLib::UiImage::LoadFile(path);
    Invalidate();
}

UiLib::RECT CGameIconUI::IconRect(int width, int height) const {
    const UiLib::RECT box = Offset(m_imageBox, m_rcItem);
    const int boxWidth = box.GetWidth();
    const int boxHeight = box.GetHeight();
    // Only a picture larger than the box shrinks, keeping its proportions. A 200×100 icon in a
    // 100×80 box gets scale max(2, 1.25) = 2 and becomes 100×50. Smaller icons keep their size,
    // placed at the box's top-left corner.
    if ((width > boxWidth || height > boxHeight) && boxWidth > 0 && boxHeight > 0) {
        const float scale = std::max(static_cast<float>(width) / static_cast<float>(boxWidth),
                                     static_cast<float>(height) / static_cast<float>(boxHeight));
        width = static_cast<int>(static_cast<float>(width) / scale);
        height = static_cast<int>(static_cast<float>(height) / scale);
    }
    return {box.left, box.top, box.left + width, box.top + height};
}

UiLib::RECT CGameIconUI::NameRect() const {
    UiLib::RECT box = Offset(m_textBox, m_rcItem);
    // The length is counted in bytes of the stored name, not in characters.
    if (m_info.fileName.size() > kLongNameBytes) {
        box = box.Offset(0, -kLongNameShift);
    }
    return box;
}

void CGameIconUI::PaintStatusImage(cairo_t* cr) {
    if (!m_icon.IsNull()) {
        // Drawing is clipped to the tile's paint rectangle.
        UiLib::CRenderEngine::DrawImage(cr, m_icon, IconRect(m_icon.Width(), m_icon.Height()), m_rcPaint);
    }
}

void CGameIconUI::PaintText(cairo_t* cr) {
    if (!m_hasConfig) {
        return;
    }
    // The name wraps by word and is cut with an ellipsis when it overflows the box.
    UiLib::CRenderEngine::DrawText(cr, m_pManager, NameRect(), ToWString(m_info.fileName), m_textColor,
                                   m_font,
                                   UiLib::DT_LEFT | UiLib::DT_VCENTER | UiLib::DT_WORDBREAK |
                                       UiLib::DT_END_ELLIPSIS | UiLib::DT_NOPREFIX);
}
