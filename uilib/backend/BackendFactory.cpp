/*
 * Picks the GTK backend unless headless was asked for, and falls back to headless unless GTK was
 * demanded, where a failed display gives nullptr.
 */
#include "uilib/backend/BackendFactory.h"

#include "uilib/backend/gtk/GtkBackend.h"
#include "uilib/backend/headless/HeadlessBackend.h"

namespace UiLib {

std::unique_ptr<IUiBackend> CreateUiBackend(UiBackendKind kind) {
    if (kind != UiBackendKind::Headless) {
        if (std::unique_ptr<CGtkBackend> gtk = CGtkBackend::Create()) {
            return gtk;
        }
        if (kind == UiBackendKind::Gtk) {
            return nullptr;
        }
    }
    return std::make_unique<CHeadlessBackend>();
}

}  // namespace UiLib
