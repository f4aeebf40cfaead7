#pragma once
// How a program picks the backend of its windows: the GTK backend when a display can be opened, the
// headless backend otherwise (tests create the headless backend themselves). The backend returned is
// installed for the calling thread, which becomes the program's UI thread; keep it alive while any
// window exists.
#include <memory>

#include "uilib/core/UiBackend.h"

namespace UiLib {

enum class UiBackendKind { Automatic, Gtk, Headless };

// nullptr only when Gtk was asked for and no display could be opened.
std::unique_ptr<IUiBackend> CreateUiBackend(UiBackendKind kind = UiBackendKind::Automatic);

}  // namespace UiLib
