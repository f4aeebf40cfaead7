#pragma once
// CIconUI ("Icon", template "Icon.xml"): the tile that shows one cloud resource in the file view. In the
// icon grid a picture (the thumbnail of an image file, else the file-type picture) above the name; in the
// list a row with the file-type picture, the name, the update time and the size. It draws its own look
// (hot, pushed, selected, focused), turns mouse and key events into the view's selection, opening and
// menu calls, and asks the picture cache for the thumbnail of an image file the first time it is painted
// in the grid, then polls the request on a control timer until it has settled.
//
// The tile holds its resource as a shared node, so the node stays valid while the tile shows it even when
// a listing replaced it in the tree. User-interface thread only.
#include <string>

#include "Modules/CloudResource.h"
#include "client/ui/thumbs/ThumbTask.h"
#include "common/Image.h"
#include "uilib/controls/Control.h"

class CIconViewUI;

class CIconUI : public UiLib::CControlUI {
public:
    static constexpr UINT kThumbnailTimerId = 10010;
    static constexpr UINT kThumbnailPollMs = 1000;

    CIconUI();
    ~CIconUI() override;

    // A new tile with the look of this one (a template built from "Icon.xml"): font, view, view mode, the
    // eight colours, the six boxes and the border; no resource.
    CIconUI* CopyLook() const;

    std::wstring GetClass() const override { return L"IconUI"; }
    void* GetInterface(const std::wstring& name) override;
    std::wstring GetToolTip() const override;
    void DoEvent(UiLib::TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override;

    // Binds the resource: the size text, the extension (written into the resource when its name has
    // one) and the pictures from the picture cache.
    void SetResource(CloudResourcePtr resource);
    const CloudResourcePtr& GetResource() const { return m_resource; }
    std::string GetResourceId() const;

    // The focused look (the hot frame only) and the selection, which the resource's selected mark follows.
    void SetStates(bool focused, bool selected);
    bool IsSelected() const { return m_bSelected; }
    bool IsFocusedTile() const { return m_bFocusedTile; }
    // The hot look (also the mark of a folder tile that a drag would drop into).
    void SetHot(bool hot);

    // The name box of the view mode ("textbox" in the grid, "textbox1" in the list), relative to the tile.
    UiLib::RECT GetNameBox() const;
    // The in-place rename over the name box, through the view.
    void StartRename();
    void SetRenameAtNextPaint(bool rename) { m_bRenameAtNextPaint = rename; }

    void SetView(CIconViewUI* view) { m_pView = view; }
    CIconViewUI* GetView() const { return m_pView; }
    int GetViewMode() const { return m_viewMode; }
    int GetFontIndex() const { return m_iFont; }
    void SetViewMode(int mode);
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    void SetGridCell(int column, int row) {
        m_column = column;
        m_row = row;
    }
    bool IsSpecialFolder() const { return m_bSpecialFolder; }
    void SetSpecialFolder(bool special) { m_bSpecialFolder = special; }
    const std::string& GetSizeText() const { return m_sizeText; }
    // The thumbnail request of this tile, if it made one.
    const ThumbTaskPtr& GetThumbTask() const { return m_task; }

private:
    void PaintStateLook(cairo_t* cr);
    void PaintGrid(cairo_t* cr, const UiLib::RECT& rcPaint);
    void PaintList(cairo_t* cr, const UiLib::RECT& rcPaint);
    void DrawPicture(cairo_t* cr, const std::shared_ptr<const Image>& picture, const UiLib::RECT& box,
                     const UiLib::RECT& rcPaint, bool fit);
    void UpdateThumbnail();
    void RequestThumbnail();
    void OnThumbnailTimer();
    bool HandleMouseEvent(UiLib::TEventUI& event);
    void OnButtonUp(const UiLib::TEventUI& event);
    UiLib::RECT BoxAt(const UiLib::RECT& box) const;  // a box moved to the tile's position

    bool m_bRenameAtNextPaint = false;
    bool m_bSpecialFolder = false;
    int m_index = -1;
    int m_iFont = -1;
    int m_column = 0;
    int m_row = 0;
    std::uint32_t m_dwHotBkColor = 0;
    std::uint32_t m_dwPushedBkColor = 0;
    std::uint32_t m_dwSelectedBkColor = 0;
    std::uint32_t m_dwHotBorderColor = 0;
    std::uint32_t m_dwPushedBorderColor = 0;
    std::uint32_t m_dwSelectedBorderColor = 0;
    std::uint32_t m_dwTextColor = 0xFF333333;
    std::uint32_t m_dwInfoColor = 0xFF888F99;
    UiLib::RECT m_rcNameBox;
    UiLib::RECT m_rcPictureBox;
    UiLib::RECT m_rcListPictureBox;
    UiLib::RECT m_rcListNameBox;
    UiLib::RECT m_rcTimeBox;
    UiLib::RECT m_rcSizeBox;
    UINT m_uState = 0;  // UISTATE_HOT, UISTATE_PUSHED
    bool m_bSelected = false;
    bool m_bFocusedTile = false;
    CIconViewUI* m_pView = nullptr;
    CloudResourcePtr m_resource;
    int m_viewMode = 1;
    std::string m_sizeText;
    ThumbTaskPtr m_task;
};
