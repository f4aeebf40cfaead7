#pragma once
// CDragDropHandler: the main window's drop target. It takes drags of local files (DropRules.h), shows the
// effect that the keys and the source allow, and reports enter, movement, leave and drop to the file view
// through CDragMouseListener. A source is never told that anything was moved, so it never deletes what
// it dragged (the backend answers every drop that way). Registered while it lives. User-interface thread
// only.
#include <string>
#include <vector>

#include "client/ui/dragdrop/DragMouseListener.h"
#include "client/ui/dragdrop/DropRules.h"
#include "platform/WindowTypes.h"
#include "uilib/core/DragDrop.h"

class CDragDropHandler : public UiLib::IUiDropTarget {
public:
    // Registers the top-level window; when that fails a trace line says so and drops are not taken.
    explicit CDragDropHandler(HWND window);
    ~CDragDropHandler() override;
    CDragDropHandler(const CDragDropHandler&) = delete;
    CDragDropHandler& operator=(const CDragDropHandler&) = delete;

    bool IsRegistered() const { return m_bRegistered; }
    void SetListener(CDragMouseListener* listener) { m_pListener = listener; }

    // IUiDropTarget
    UINT OnDragEnter(const UiLib::UiDragInfo& info) override;
    UINT OnDragOver(const UiLib::UiDragInfo& info) override;
    void OnDragLeave() override;
    void OnDrop(const UiLib::UiDragInfo& info, const std::vector<std::string>& paths) override;

private:
    void Clear();

    HWND m_hWnd;
    bool m_bRegistered = false;
    bool m_bAllowDrop = false;
    DropFormat m_format = DropFormat::None;
    CDragMouseListener* m_pListener = nullptr;
};
