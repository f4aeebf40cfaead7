#pragma once
// The content of one game-configuration tile (skin class "GameInfo", 170 x 76): the configuration's icon
// in the image box and its file name in the text box. The icon is asked for the first time the tile is
// painted and arrives later (OnIconReady). Hovering, pressing and selecting are told to the view, which
// keeps the hovered and the selected tile by id.
#include <cstdint>
#include <string>

#include "Modules/Records/SessionRecords.h"
#include "uilib/UiLib.h"

class CConfigIconViewUI;
class GameIconContainer;

class CGameIconUI : public UiLib::CControlUI {
public:
    static constexpr int kWidth = 170;
    static constexpr int kHeight = 76;
    static constexpr std::size_t kLongNameBytes = 10;  // a longer name is drawn 6 pixels higher
    static constexpr int kLongNameShift = 6;

    enum IconState { kIconNotRequested = 0, kIconRequested = 1, kIconDone = 2 };

    CGameIconUI();

    std::wstring GetClass() const override { return L"GameIcon"; }
    void* GetInterface(const std::wstring& name) override;
    // "启动" and the file name; empty without an entry.
    std::wstring GetToolTip() const override;
    void DoEvent(UiLib::TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    // Asks for the icon on the first paint, then the base painting (with the icon and the name).
    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override;
    void PaintStatusImage(cairo_t* cr) override;
    void PaintText(cairo_t* cr) override;

    // The entry the tile shows; its age group is set from the update time as seen now (seconds).
    void SetConfig(const _GameConfigInfo& info, std::int64_t now);
    const _GameConfigInfo& GetConfig() const { return m_info; }
    bool HasConfig() const { return m_hasConfig; }
    int GetAgeGroup() const { return m_ageGroup; }
    void SetView(CConfigIconViewUI* view) { m_pView = view; }
    void SetContainer(GameIconContainer* container) { m_pContainer = container; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    bool IsHot() const { return m_hot; }

    IconState GetIconState() const { return m_iconState; }
    // The icon's picture file arrived (empty: none to be had).
    void OnIconReady(const std::string& path);
    // Where the icon is drawn: at the image box's corner, scaled down to fit when larger.
    UiLib::RECT IconRect(int width, int height) const;
    // Where the name is drawn in this paint (a long name 6 pixels higher).
    UiLib::RECT NameRect() const;

private:
    void RequestIcon();
    bool IsPointerInContainer(UiLib::POINT point) const;

    int m_font = -1;
    std::uint32_t m_textColor = 0xFF333333;
    UiLib::RECT m_textBox;   // relative to the tile
    UiLib::RECT m_imageBox;  // relative to the tile
    bool m_hot = false;
    bool m_pushed = false;
    bool m_selected = false;
    CConfigIconViewUI* m_pView = nullptr;
    _GameConfigInfo m_info;
    bool m_hasConfig = false;
    int m_ageGroup = 0;
    IconState m_iconState = kIconNotRequested;
    UiLib::UiImage m_icon;
    GameIconContainer* m_pContainer = nullptr;
};
