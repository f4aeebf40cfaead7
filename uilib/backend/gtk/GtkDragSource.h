#pragma once
// A drag of local files out of a GTK window as text/uri-list, run as a nested loop until it ends.
#include <gtk/gtk.h>

#include "uilib/core/DragDrop.h"

namespace UiLib {

// Starts the drag from the widget (a mouse button is down over it) and returns the effect that the
// drop target reported, DROPEFFECT_NONE when the drag was cancelled, refused or could not start.
UINT RunFileDrag(GtkWidget* widget, const UiDragSource& source);

}  // namespace UiLib
