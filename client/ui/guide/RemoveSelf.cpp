/*
 * Removes the control only when its parent is a container; otherwise nothing happens.
 */
#include "client/ui/guide/RemoveSelf.h"

void RemoveFromParent(UiLib::CControlUI& control) {
    auto* parent = dynamic_cast<UiLib::CContainerUI*>(control.GetParent());
    if (parent != nullptr) {
        parent->Remove(&control);
    }
}
