/*
 * Translates GDK key values, modifier masks and drag actions into the Windows-style codes the
 * toolkit uses, and drop effects back into GDK actions. Letters, digits and F1 to F24 are found by
 * their offset in a contiguous range. Other keys are found by a linear search of a table. Keys
 * with no mapping give 0. The functions keep no state, so they may be called in any order.
 */
#include "uilib/backend/gtk/GtkKeyMap.h"

#include <gdk/gdkkeysyms.h>

#include <utility>

#include "uilib/core/DragDrop.h"
#include "uilib/core/Win32Defs.h"

namespace UiLib {

namespace {

// Several GDK keys share one code, such as the keypad variants and ISO_Left_Tab (Shift+Tab) next
// to Tab. The search stops at the first matching key.
constexpr std::pair<guint, UINT> kNamedKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},   {GDK_KEY_Tab, VK_TAB},           {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN},    {GDK_KEY_KP_Enter, VK_RETURN},   {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},    {GDK_KEY_Control_L, VK_CONTROL}, {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},       {GDK_KEY_Alt_R, VK_MENU},        {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},      {GDK_KEY_Page_Up, VK_PRIOR},     {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},   {GDK_KEY_KP_Page_Down, VK_NEXT}, {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},       {GDK_KEY_Home, VK_HOME},         {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},        {GDK_KEY_KP_Left, VK_LEFT},      {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},         {GDK_KEY_Right, VK_RIGHT},       {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},        {GDK_KEY_KP_Down, VK_DOWN},      {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE}, {GDK_KEY_Insert, 0x2D},          {GDK_KEY_KP_Insert, 0x2D},
};

}  // namespace

UINT VirtualKeyFromKeyval(guint keyval) {
    // Letters of either case give the same upper-case code, since Shift is reported apart. For
    // example, GDK_KEY_c gives 'A' + 2 = 'C'.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) {
        return 'A' + (keyval - GDK_KEY_a);
    }
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) {
        return 'A' + (keyval - GDK_KEY_A);
    }
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) {
        return '0' + (keyval - GDK_KEY_0);
    }
    // Both ranges are contiguous, so F3 gives VK_F1 + 2.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) {
        return VK_F1 + (keyval - GDK_KEY_F1);
    }
    for (auto [key, virtualKey] : kNamedKeys) {
        if (key == keyval) {
            return virtualKey;
        }
    }
    // Callers treat 0 as "no virtual key", and then send no key-down or key-up for it.
    return 0;
}

// Only Shift, Control, Alt (MOD1), button 1 and button 3 are mapped. Any other modifier or button
// bit is dropped.
UINT KeyStateFromModifiers(GdkModifierType state) {
    UINT keyState = 0;
    keyState |= (state & GDK_SHIFT_MASK) ? MK_SHIFT : 0;
    keyState |= (state & GDK_CONTROL_MASK) ? MK_CONTROL : 0;
    keyState |= (state & GDK_MOD1_MASK) ? MK_ALT : 0;
    keyState |= (state & GDK_BUTTON1_MASK) ? MK_LBUTTON : 0;
    keyState |= (state & GDK_BUTTON3_MASK) ? MK_RBUTTON : 0;
    return keyState;
}

UINT EffectsFromActions(GdkDragAction actions) {
    UINT effects = DROPEFFECT_NONE;
    effects |= (actions & GDK_ACTION_COPY) ? DROPEFFECT_COPY : 0;
    effects |= (actions & GDK_ACTION_MOVE) ? DROPEFFECT_MOVE : 0;
    effects |= (actions & GDK_ACTION_LINK) ? DROPEFFECT_LINK : 0;
    return effects;
}

GdkDragAction ActionsFromEffects(UINT effects) {
    // The result is built in an int because OR-ing enum values gives int, and it is cast back once
    // at the end. Effects other than copy, move and link are lost.
    int actions = 0;
    actions |= (effects & DROPEFFECT_COPY) ? GDK_ACTION_COPY : 0;
    actions |= (effects & DROPEFFECT_MOVE) ? GDK_ACTION_MOVE : 0;
    actions |= (effects & DROPEFFECT_LINK) ? GDK_ACTION_LINK : 0;
    return static_cast<GdkDragAction>(actions);
}

}  // namespace UiLib
