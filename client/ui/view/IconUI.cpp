/*
 * Implements the file-view tile. Skin attributes fill the colour and box fields, SetResource binds
 * a shared resource node, and DoPaint clips to the tile, draws the state look, then draws the grid
 * or list layout with every box offset to the tile's position. In the grid, each paint moves the
 * resource's thumbnail state from wanted to requested to settled through a stThumbTask queued in
 * CThumbCache. A control timer polls that task and, once it is ready, invalidates so the next
 * paint loads the file. Mouse and key events set the hot and pushed flags and call the owning
 * CIconViewUI to select, open, rename or show the item menu.
 */
#include "client/ui/view/IconUI.h"

#include <cwchar>

#include "client/ui/thumbs/PictureForms.h"
#include "client/ui/thumbs/ThumbCache.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/PictureFit.h"
#include "client/ui/view/TileText.h"
#include "platform/FileUtil.h"
#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

using namespace UiLib;

namespace {

// A colour attribute: hexadecimal digits, a leading "#" skipped (the skins write #AARRGGBB).
std::uint32_t ParseHexColor(const std::wstring& value) {
    const wchar_t* digits = value.c_str();
    if (*digits == L'#') {
        ++digits;
    }
    // wcstoul reads up to the first non-hex character and gives 0 when it reads none, e.g.
    // "#FF3366CC" gives 0xFF3366CC; a state colour of 0 draws nothing in PaintStateLook.
    return static_cast<std::uint32_t>(std::wcstoul(digits, nullptr, 16));
}

// The grid name has no DT_SINGLELINE and is centred under the picture; list texts stay on one
// vertically centred line.
constexpr UINT kGridNameStyle = DT_CENTER | DT_END_ELLIPSIS;
constexpr UINT kListTextStyle = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

}  // namespace

CIconUI::CIconUI() = default;

CIconUI::~CIconUI() = default;

// Only look fields are copied; resource, selection, hot and pushed state, index, grid cell and
// thumbnail task start fresh, so a copy never shares a request with its template.
CIconUI* CIconUI::CopyLook() const {
    auto* tile = new CIconUI;
    tile->m_iFont = m_iFont;
    tile->m_pView = m_pView;
    tile->m_viewMode = m_viewMode;
    tile->m_dwHotBkColor = m_dwHotBkColor;
    tile->m_dwPushedBkColor = m_dwPushedBkColor;
    tile->m_dwSelectedBkColor = m_dwSelectedBkColor;
    tile->m_dwHotBorderColor = m_dwHotBorderColor;
    tile->m_dwPushedBorderColor = m_dwPushedBorderColor;
    tile->m_dwSelectedBorderColor = m_dwSelectedBorderColor;
    tile->m_dwTextColor = m_dwTextColor;
    tile->m_dwInfoColor = m_dwInfoColor;
    tile->m_rcNameBox = m_rcNameBox;
    tile->m_rcPictureBox = m_rcPictureBox;
    tile->m_rcListPictureBox = m_rcListPictureBox;
    tile->m_rcListNameBox = m_rcListNameBox;
    tile->m_rcTimeBox = m_rcTimeBox;
    tile->m_rcSizeBox = m_rcSizeBox;
    tile->m_nBorderSize = m_nBorderSize;
    tile->m_cxyBorderRound = m_cxyBorderRound;
    return tile;
}

void* CIconUI::GetInterface(const std::wstring& name) {
    // Only "Icon" answers with this tile; every other name goes to the base control.
    return name == L"Icon" ? this : CControlUI::GetInterface(name);
}

std::wstring CIconUI::GetToolTip() const {
    // The full name, since the painted name may be cut with an ellipsis; empty for an unbound
    // tile.
    return m_resource ? Utf8ToWide(m_resource->GetName()) : std::wstring();
}

void CIconUI::SetResource(CloudResourcePtr resource) {
    m_resource = std::move(resource);
    // Cleared first so a tile rebound to a folder or to nothing keeps no old size.
    m_sizeText.clear();
    if (!m_resource) {
        return;
    }
    const bool isFolder = m_resource->GetResourceKind() == RESOURCE_KIND_FOLDER;
    const std::string name = m_resource->GetName();
    const std::string extension = TileExtensionKey(name, isFolder);
    if (!isFolder) {
        // Only a name with an extension rewrites the resource's extension; an extensionless file
        // keeps the one it already holds.
        if (NameHasExtension(name)) {
            m_resource->SetExtension(extension);
        }
        m_sizeText = FormatTileSizeText(m_resource->GetSize());  // a folder's size is never shown
    }
    // Folders get their pictures here too, keyed by what TileExtensionKey returns for a folder.
    CThumbCache::GetInstance()->SetResourceImages(extension, *m_resource);
}

std::string CIconUI::GetResourceId() const {
    return m_resource ? m_resource->GetResourceId() : std::string();
}

void CIconUI::SetStates(bool focused, bool selected) {
    if (m_bFocusedTile != focused) {
        m_bFocusedTile = focused;
        Invalidate();
    }
    if (m_bSelected != selected) {
        // Dropping the pushed flag keeps a freshly deselected tile from showing the pushed look
        // left over from its press.
        m_uState &= ~UISTATE_PUSHED;
        m_bSelected = selected;
        if (m_resource) {
            m_resource->SetSelected(selected);
        }
        Invalidate();
    }
}

void CIconUI::SetHot(bool hot) {
    // The state is computed first so repeated enter or leave events repaint only when the hot bit
    // really changes.
    const UINT state = hot ? (m_uState | UISTATE_HOT) : (m_uState & ~UISTATE_HOT);
    if (state != m_uState) {
        m_uState = state;
        Invalidate();
    }
}

void CIconUI::SetViewMode(int mode) {
    if (m_viewMode != mode) {
        m_viewMode = mode;
        Invalidate();
    }
}

RECT CIconUI::GetNameBox() const {
    // Mode 1 is the list; any other value is the grid, as in DoPaint.
    return m_viewMode == 1 ? m_rcListNameBox : m_rcNameBox;
}

RECT CIconUI::BoxAt(const RECT& box) const {
    // Skin boxes are relative to the tile's top-left corner, e.g. a box {4,4,68,68} on a tile at
    // (100,200) becomes {104,204,168,268}.
    return box.Offset(m_rcItem.left, m_rcItem.top);
}

void CIconUI::StartRename() {
    if (m_pView != nullptr) {
        // The view gets the name box in the same coordinates as m_rcItem.
        m_pView->StartRename(this, BoxAt(GetNameBox()));
    }
}

void CIconUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    struct ColourAttribute {
        const wchar_t* name;
        std::uint32_t CIconUI::*colour;
    };
    static const ColourAttribute kColours[] = {
        {L"textcolor", &CIconUI::m_dwTextColor},
        {L"infocolor", &CIconUI::m_dwInfoColor},
        {L"hotbordercolor", &CIconUI::m_dwHotBorderColor},
        {L"pushedbordercolor", &CIconUI::m_dwPushedBorderColor},
        {L"selectedbordercolor", &CIconUI::m_dwSelectedBorderColor},
        {L"hotbkcolor", &CIconUI::m_dwHotBkColor},
        {L"pushedbkcolor", &CIconUI::m_dwPushedBkColor},
        {L"selectedbkcolor", &CIconUI::m_dwSelectedBkColor},
    };
    struct BoxAttribute {
        const wchar_t* name;
        RECT CIconUI::*box;
    };
    static const BoxAttribute kBoxes[] = {
        {L"imagebox", &CIconUI::m_rcPictureBox},      {L"textbox", &CIconUI::m_rcNameBox},
        {L"imagebox1", &CIconUI::m_rcListPictureBox}, {L"textbox1", &CIconUI::m_rcListNameBox},
        {L"timebox", &CIconUI::m_rcTimeBox},          {L"sizebox", &CIconUI::m_rcSizeBox},
    };
    // Colour names are tried first, then boxes, then "font"; the first match sets its field and
    // returns, and unknown names reach the base control.
    for (const ColourAttribute& attribute : kColours) {
        if (name == attribute.name) {
            this->*attribute.colour = ParseHexColor(value);
            return;
        }
    }
    for (const BoxAttribute& attribute : kBoxes) {
        if (name == attribute.name) {
            this->*attribute.box = ParseRect(value);
            return;
        }
    }
    if (name == L"font") {
        // The font is a decimal index; text without digits gives index 0.
        m_iFont = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
        return;
    }
    CControlUI::SetAttribute(name, value);
}

void CIconUI::DoPaint(cairo_t* cr, const RECT& rcPaint) {
    // An unbound tile, or one outside the damaged area, paints nothing.
    if (!m_resource || !m_rcItem.Intersects(rcPaint)) {
        return;
    }
    {
        // The clip lives only in this block, so it is released before a rename is started.
        CRenderClip clip(cr, m_rcItem, m_cxyBorderRound);
        PaintStateLook(cr);
        if (m_viewMode == 1) {
            PaintList(cr, rcPaint);
        } else {
            PaintGrid(cr, rcPaint);
        }
    }
    if (m_bRenameAtNextPaint) {
        // The flag is cleared before StartRename, so one request starts exactly one rename, after
        // the tile was painted at its current rectangle.
        m_bRenameAtNextPaint = false;
        StartRename();
    }
}

void CIconUI::PaintStateLook(cairo_t* cr) {
    std::uint32_t fill = 0;
    std::uint32_t frame = 0;
    // Priority is selected, then pushed, then hot; a focused tile that is none of these gets only
    // the hot frame and no fill.
    if (m_bSelected) {
        fill = m_dwSelectedBkColor;
        frame = m_dwSelectedBorderColor;
    } else if (m_uState & UISTATE_PUSHED) {
        fill = m_dwPushedBkColor;
        frame = m_dwPushedBorderColor;
    } else if (m_uState & UISTATE_HOT) {
        fill = m_dwHotBkColor;
        frame = m_dwHotBorderColor;
    } else if (m_bFocusedTile) {
        frame = m_dwHotBorderColor;
    }
    if (fill != 0) {
        CRenderEngine::DrawColor(cr, m_rcItem, GetAdjustColor(fill));
    }
    // A frame also needs a border size above 0.
    if (frame != 0 && m_nBorderSize > 0) {
        CRenderEngine::DrawRect(cr, m_rcItem, m_nBorderSize, frame);
    }
}

void CIconUI::PaintGrid(cairo_t* cr, const RECT& rcPaint) {
    // The thumbnail state is advanced before the picture is chosen, so a thumbnail loaded now
    // shows in this same paint.
    UpdateThumbnail();
    std::shared_ptr<const Image> picture = m_resource->GetCachedImage();
    if (!picture) {
        picture = m_resource->GetFileTypePicture();
    }
    DrawPicture(cr, picture, BoxAt(m_rcPictureBox), rcPaint, true);
    CRenderEngine::DrawText(cr, m_pManager, BoxAt(m_rcNameBox), Utf8ToWide(m_resource->GetName()),
                            m_dwTextColor, m_iFont, kGridNameStyle);
}

void CIconUI::PaintList(cairo_t* cr, const RECT& rcPaint) {
    // The list always shows the file-type picture, so it never requests a thumbnail.
    DrawPicture(cr, m_resource->GetFileTypePicture(), BoxAt(m_rcListPictureBox), rcPaint, false);
    CRenderEngine::DrawText(cr, m_pManager, BoxAt(m_rcListNameBox), Utf8ToWide(m_resource->GetName()),
                            m_dwTextColor, m_iFont, kListTextStyle);
    CRenderEngine::DrawText(cr, m_pManager, BoxAt(m_rcTimeBox), Utf8ToWide(m_resource->GetUpdateTime()),
                            m_dwInfoColor, m_iFont, kListTextStyle);
    // Only files show a size; m_sizeText is empty for folders anyway.
    if (m_resource->GetResourceKind() == RESOURCE_KIND_FILE) {
        CRenderEngine::DrawText(cr, m_pManager, BoxAt(m_rcSizeBox), Utf8ToWide(m_sizeText), m_dwInfoColor,
                                m_iFont, kListTextStyle);
    }
}

// fit: the grid scales a large picture down into the box and centres it; the list stretches it.
void CIconUI::DrawPicture(cairo_t* cr, const std::shared_ptr<const Image>& picture, const RECT& box,
                          const RECT& rcPaint, bool fit) {
    const UiImage image = UiImageOf(picture);
    // A missing picture, such as a resource with neither a cached image nor a file-type picture,
    // draws nothing.
    if (image.IsNull()) {
        return;
    }
    const RECT dest = fit ? FitPictureInBox({image.Width(), image.Height()}, box) : box;
    CRenderEngine::DrawImage(cr, image, dest, rcPaint);
}

// The thumbnail of an image file, on the grid's paint: a wanted one is asked for; a requested one is
// loaded once this tile's request is ready. A request that a tile which is gone made cannot be polled,
// so a tile that finds one without a request of its own asks again.
void CIconUI::UpdateThumbnail() {
    // Any state other than wanted or requested leaves the thumbnail alone.
    const int state = m_resource->GetThumbnailState();
    if (state == kThumbnailWanted) {
        m_resource->SetThumbnailState(kThumbnailRequested);
        RequestThumbnail();
    } else if (state == kThumbnailRequested) {
        if (!m_task) {
            RequestThumbnail();
        } else if (m_task->GetState() == stThumbTask::kReady) {
            // Settled is set before loading, so a path that is not a regular file is not tried
            // again on later paints.
            m_resource->SetThumbnailState(kThumbnailSettled);
            const std::string path = m_task->GetLocalPath();
            if (IsRegularFile(path)) {
                m_resource->SetCachedImage(LoadImageFile(path));
            }
        }
    }
}

void CIconUI::RequestThumbnail() {
    // A new task replaces any earlier one; this tile no longer polls the old one.
    m_task = std::make_shared<stThumbTask>();
    m_task->baseName = m_resource->GetResourceId();
    m_task->uid = m_resource->GetResourceUid();
    m_task->extension = m_resource->GetExtension();
    m_task->address = m_resource->GetSrc();
    // 0 means a thumbnail: the service is asked by uid, and the file is named by id and extension.
    m_task->direct = 0;
    CThumbCache::GetInstance()->AddTask(m_task);
    // Without a manager there is no timer, so only later paints see the task finish.
    if (m_pManager != nullptr) {
        m_pManager->SetTimer(this, kThumbnailTimerId, kThumbnailPollMs);
    }
}

void CIconUI::OnThumbnailTimer() {
    // No task counts as failed, so the timer stops instead of ticking forever.
    const int state = m_task ? m_task->GetState() : stThumbTask::kFailed;
    // The timer keeps ticking while the task is queued and stops at ready or failed.
    if (state != stThumbTask::kQueued && m_pManager != nullptr) {
        m_pManager->KillTimer(this, kThumbnailTimerId);
    }
    if (state == stThumbTask::kReady) {
        Invalidate();  // the paint loads the picture
    }
}

void CIconUI::DoEvent(TEventUI& event) {
    // A tile that takes no mouse input hands mouse events unchanged to its parent.
    if (IsMouseEvent(event.Type) && !IsMouseEnabled()) {
        if (m_pParent != nullptr) {
            m_pParent->DoEvent(event);
        }
        return;
    }
    if (HandleMouseEvent(event)) {
        return;
    }
    // Every key-up ends here; only F2 on a selected tile does anything.
    if (event.Type == UIEVENT_KEYUP) {
        if (event.chKey == VK_F2 && m_bSelected) {
            StartRename();
        }
        return;
    }
    // After handling its poll, the timer event still goes on to the base control.
    if (event.Type == UIEVENT_TIMER && event.wParam == kThumbnailTimerId) {
        OnThumbnailTimer();
    }
    CControlUI::DoEvent(event);
}

// The mouse events that end at the tile; true when the event was one of them.
bool CIconUI::HandleMouseEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_MOUSELEAVE:
            SetHot(false);
            return true;
        case UIEVENT_MOUSEENTER:
            SetHot(true);
            return true;
        case UIEVENT_BUTTONDOWN:
            m_uState |= UISTATE_PUSHED;
            if (m_pView != nullptr) {
                // The press is copied and retyped as a custom event with this tile as sender, so
                // the view learns both the tile and the mouse position.
                TEventUI press = event;
                press.Type = UIEVENT_CUSTOM;
                press.pSender = this;
                m_pView->DoEvent(press);
            }
            Invalidate();
            return true;
        case UIEVENT_BUTTONUP:
            OnButtonUp(event);
            return false;  // the view hears the release too
        case UIEVENT_RBUTTONUP:
            // Right release selects only an unselected tile, keeping an existing multi-selection
            // for the menu.
            if (!m_bSelected && m_pView != nullptr) {
                m_pView->SelectItem(this, true);
            }
            return true;
        case UIEVENT_DBLCLICK:
            if (m_pView != nullptr && m_resource) {
                m_pView->OpenItem(this);
            }
            return true;
        case UIEVENT_CONTEXTMENU:
            if (m_pView != nullptr) {
                m_pView->ShowItemMenu(m_resource, event.ptMouse);
            }
            return true;
        default:
            return false;
    }
}

void CIconUI::OnButtonUp(const TEventUI& event) {
    m_uState &= ~UISTATE_PUSHED;
    Invalidate();
    // Releasing outside the tile cancels the click: the pushed and hot looks are cleared and the
    // selection stays as it was.
    if (!m_rcItem.Contains(event.ptMouse)) {
        SetHot(false);
        return;
    }
    if (m_pView == nullptr) {
        return;
    }
    // Control is checked before Shift, so Control+Shift acts as Control; Shift selects the range
    // up to this tile's index.
    if (event.wKeyState & MK_CONTROL) {
        m_pView->SelectItem(this, false);
    } else if (event.wKeyState & MK_SHIFT) {
        m_pView->SelectRange(m_index);
    } else {
        m_pView->SelectItem(this, true);
    }
}
