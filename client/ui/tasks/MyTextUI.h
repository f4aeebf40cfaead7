#pragma once
// A text of a task row (skin class "MyTextUI") whose tooltip is its own text, so a name cut off by the
// ellipsis can be read in full.
#include "uilib/UiLib.h"

class CMyTextUI : public UiLib::CTextUI {
public:
    std::wstring GetToolTip() const override { return GetText(); }
};
