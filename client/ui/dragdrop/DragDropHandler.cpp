#include "client/ui/dragdrop/DragDropHandler.h"

#include "common/Trace.h"
#include "uilib/core/UiBackend.h"

using namespace UiLib;

CDragDropHandler::CDragDropHandler(HWND window) : m_hWnd(window) {
    UI_THREAD_ONLY();
    m_bRegistered = GetUiBackend().RegisterDropTarget(window, this);
    if (!m_bRegistered) {
        OutputDebugFormat("Drag Drop Init Failed :%d", 0);
    }
}

CDragDropHandler::~CDragDropHandler() {
    if (m_bRegistered && HasUiBackend()) {
        GetUiBackend().RevokeDropTarget(m_hWnd);
    }
}

void CDragDropHandler::Clear() {
    m_bAllowDrop = false;
    m_format = DropFormat::None;
}

UINT CDragDropHandler::OnDragEnter(const UiDragInfo& info) {
    m_format = ChooseDropFormat(info);
    m_bAllowDrop = m_format != DropFormat::None;
    if (m_pListener != nullptr) {
        m_pListener->OnDragIn(info.client.x, info.client.y);
    }
    return ChooseDropEffect(m_bAllowDrop, info.keyState, info.allowedEffects);
}

UINT CDragDropHandler::OnDragOver(const UiDragInfo& info) {
    const UINT effect = ChooseDropEffect(m_bAllowDrop, info.keyState, info.allowedEffects);
    if (m_pListener != nullptr) {
        m_pListener->OnDragOver(info.client.x, info.client.y);
    }
    return effect;
}

void CDragDropHandler::OnDragLeave() {
    if (m_pListener != nullptr) {
        m_pListener->OnDragOut();
    }
    Clear();
}

void CDragDropHandler::OnDrop(const UiDragInfo& info, const std::vector<std::string>& paths) {
    const bool accepted =
        ChooseDropEffect(m_bAllowDrop, info.keyState, info.allowedEffects) != DROPEFFECT_NONE &&
        m_format == DropFormat::FileList;
    Clear();
    if (accepted && m_pListener != nullptr && !paths.empty()) {
        m_pListener->OnDrop(paths, info.client.x, info.client.y);
    }
}
