/*
 * Implements the drop target's format and effect rules as plain functions of the drag info, the
 * held keys and the allowed effects.
 */
#include "client/ui/dragdrop/DropRules.h"

#include "uilib/core/Win32Defs.h"

using namespace UiLib;

DropFormat ChooseDropFormat(const UiDragInfo& info) {
    return info.offersFiles ? DropFormat::FileList : DropFormat::None;
}

UINT ChooseDropEffect(bool allowDrop, UINT keyState, UINT allowedEffects) {
    if (!allowDrop) {
        return DROPEFFECT_NONE;
    }
    const bool ctrl = (keyState & MK_CONTROL) != 0;
    const bool shift = (keyState & MK_SHIFT) != 0;
    if (ctrl || shift) {
        // For example, Ctrl+Shift with only COPY|MOVE allowed wants LINK, which is not allowed, so
        // no effect is shown.
        const UINT wanted = ctrl && shift ? DROPEFFECT_LINK : ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        return (allowedEffects & wanted) != 0 ? wanted : DROPEFFECT_NONE;
    }
    for (const UINT effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK}) {
        if ((allowedEffects & effect) != 0) {
            return effect;
        }
    }
    return DROPEFFECT_NONE;
}
