#pragma once
// A text of a share row whose tooltip is its own text, so a name cut short shows whole when hovered.
#include "uilib/UiLib.h"

class CMyTextUI_A : public UiLib::CTextUI {
public:
    std::wstring GetToolTip() const override { return GetText(); }
};
