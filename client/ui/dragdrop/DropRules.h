#pragma once
// The drop target's two rules, kept apart so they can be checked on their own.
// - The format: a drag is taken only in a form the file view handles, a list of local files; anything
//   else gets no accepting cursor (it would drop and then do nothing).
// - The effect: from the held keys and the effects the source allows. Ctrl+Shift links, Ctrl copies,
//   Shift moves, each only when allowed; without a key copy, else move, else link, whichever is allowed
//   first. A drag whose format was not taken shows no effect.
#include "uilib/core/DragDrop.h"

enum class DropFormat { None, FileList };

DropFormat ChooseDropFormat(const UiLib::UiDragInfo& info);

UINT ChooseDropEffect(bool allowDrop, UINT keyState, UINT allowedEffects);
