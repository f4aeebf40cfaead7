#pragma once
// CRenameEditWnd: the in-place edit over a tile's name (the rename box). A child window of the view's
// window on the toolkit's in-place edit: several centred lines in the icon grid, one line in the list, at
// most 256 characters, the name without its extension selected at first. The characters a file name
// cannot hold are swallowed with a tooltip that names them, also when they come in pasted. Enter or the
// loss of the focus closes the box, and closing hands the text to the view (CIconViewUI::CommitRename)
// and then lets the view forget the box; a cancelled box (its tile went) closes without a word to the
// view. The window deletes itself when it
// is gone. User-interface thread only.
#include <string>

#include "uilib/window/NativeEditWnd.h"
#include "uilib/window/ToolTipWnd.h"

class CIconViewUI;
class CIconUI;

class CRenameEditWnd : public UiLib::CNativeEditWnd {
public:
    static constexpr int kTextLimit = 256;
    // The nine characters that no cloud name may hold.
    static constexpr char kForbiddenCharacters[] = "/\\|\"*?:<>";
    static constexpr wchar_t kForbiddenTip[] = L"文件名中不允许包含下列任何字符:/ \\ | \" * ? : < >";

    CRenameEditWnd() = default;

    // Creates the box over the rectangle (the view window's client coordinates) with the name, selects
    // its stem and takes the focus.
    void Init(CIconViewUI* view, CIconUI* tile, const std::wstring& name, bool multiLine,
              const UiLib::RECT& rect);
    // The tile is going: the box closes at once and tells the view nothing.
    void Cancel();
    CIconUI* GetTile() const { return m_pTile; }

    // True when the character is one of the nine.
    static bool IsForbidden(wchar_t ch);
    // True when the text holds any of the nine.
    static bool HasForbidden(const std::wstring& text);
    // Where the first selection ends: before the last "." (the whole text when there is none).
    static int StemLength(const std::wstring& name);

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void OnTextChanged();
    void FitToText();
    void CommitByEnter();
    void ShowForbiddenTip();
    void HideForbiddenTip();

    CIconViewUI* m_pView = nullptr;
    CIconUI* m_pTile = nullptr;
    bool m_bShown = false;
    bool m_bCancelled = false;
    bool m_bMultiLine = false;
    UiLib::RECT m_rcEdit;
    UiLib::CTrackingToolTip m_tip;
};
