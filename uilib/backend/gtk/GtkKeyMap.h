#pragma once
// Translation between GDK's keys, modifiers and drag actions and the toolkit's Windows values.
#include <gdk/gdk.h>

#include "platform/WindowTypes.h"

namespace UiLib {

// The virtual-key code of a GDK key value; 0 for keys the toolkit has no code for.
UINT VirtualKeyFromKeyval(guint keyval);
// MK_SHIFT, MK_CONTROL, MK_ALT, MK_LBUTTON and MK_RBUTTON of a GDK modifier state.
UINT KeyStateFromModifiers(GdkModifierType state);
UINT EffectsFromActions(GdkDragAction actions);  // DROPEFFECT_ flags
GdkDragAction ActionsFromEffects(UINT effects);

}  // namespace UiLib
