#pragma once
// Children side by side, left to right; the mirror of the vertical layout.
#include "uilib/layout/Container.h"

namespace UiLib {

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"HorizontalLayoutUI"; }
    void* GetInterface(const std::wstring& name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace UiLib
