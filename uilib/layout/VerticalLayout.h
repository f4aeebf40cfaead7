#pragma once
// Children stacked top to bottom. A child with a fixed height keeps it (within its limits);
// the others share the height that is left. Widths fill the layout unless fixed.
#include "uilib/layout/Container.h"

namespace UiLib {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"VerticalLayoutUI"; }
    void* GetInterface(const std::wstring& name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace UiLib
