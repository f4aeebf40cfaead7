#pragma once
// A label that can be pressed: sends "click" when the left button is released over it after a
// press on it. Images and colours per state (normal, hot, pushed, focused, disabled). The mouse
// shows the pointing hand over an enabled button.
#include "uilib/controls/Label.h"

namespace UiLib {

class CButtonUI : public CLabelUI {
public:
    std::wstring GetClass() const override { return L"ButtonUI"; }
    void* GetInterface(const std::wstring& name) override;
    UINT GetControlFlags() const override { return IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0; }
    // Sends "click"; false when the button is disabled, or when its window went away (taking the
    // button with it) while the click was heard, so an override must not touch itself then.
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintBkColor(cairo_t* cr) override;
    void PaintStatusImage(cairo_t* cr) override;
    void PaintText(cairo_t* cr) override;

    void SetNormalImage(const std::wstring& image);
    std::wstring GetNormalImage() const { return m_sNormalImage; }
    void SetHotImage(const std::wstring& image);
    void SetPushedImage(const std::wstring& image);
    void SetDisabledImage(const std::wstring& image);
    UINT GetButtonState() const { return m_uButtonState; }

protected:
    UINT m_uButtonState = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sPushedImage;
    std::wstring m_sFocusedImage;
    std::wstring m_sDisabledImage;
    std::uint32_t m_dwHotTextColor = 0;
    std::uint32_t m_dwPushedTextColor = 0;
    std::uint32_t m_dwHotBkColor = 0;
    std::uint32_t m_dwPushedBkColor = 0;
    std::uint32_t m_dwDisabledBkColor = 0;
};

}  // namespace UiLib
