/*
 * Pop-up menu windows form a chain in which each menu opens at most one sub-menu, and all of them
 * share m_pRoot, the top menu. Hovering an item opens or closes its sub-menu, choosing an item
 * calls CloseAll on the root, and focus leaving the chain does the same. CloseAll stores the
 * chosen name and closes the window once; OnFinalMessage then unlinks a sub-menu from its parent
 * or, for the top menu, sends "menuclose", and deletes the object.
 */
#include "uilib/window/MenuWnd.h"

#include <algorithm>

#include "uilib/builder/DialogBuilder.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

namespace {
constexpr int kMinWidth = 120;
constexpr int kTextRoom = 60;  // left margin, sub-menu arrow and right margin around the text
}  // namespace

CMenuWnd* CMenuWnd::CreateDuiMenu(HWND owner, INotifyUI* notifier) {
    return new CMenuWnd(owner, notifier, nullptr);
}

CMenuWnd::CMenuWnd(HWND owner, INotifyUI* notifier, CMenuWnd* parentMenu)
    : m_hOwner(owner),
      m_pNotifier(notifier),
      m_pParentMenu(parentMenu),
      m_pRoot(parentMenu != nullptr ? parentMenu->m_pRoot : this) {}

void CMenuWnd::EnableMenuItem(const std::wstring& name, bool enable) {
    // The state is kept by name, so Init can also apply it to items that are built after this
    // call.
    m_enabled[name] = enable;
    ApplyEnabledStates();
}

void CMenuWnd::ApplyEnabledStates() {
    CControlUI* root = m_PaintManager.GetRoot();
    if (root == nullptr) {
        return;
    }
    root->Visit([this](CControlUI* control) {
        auto it = m_enabled.find(control->GetName());
        if (it != m_enabled.end() && control->GetInterface(L"MenuElement") != nullptr) {
            control->SetEnabled(it->second);
        }
        return VisitResult::Continue;
    });
}

bool CMenuWnd::Init(const std::wstring& xml, POINT screenPoint) {
    // The window starts as 1x1 at the point; Show sizes and moves it once the skin is built.
    if (Create(m_hOwner, L"", WS_POPUP, WS_EX_TOOLWINDOW, screenPoint.x, screenPoint.y, 1, 1) == 0) {
        return false;
    }
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, nullptr, &m_PaintManager);
    if (root == nullptr) {
        // The window already exists at this point, so failure closes it through CloseAll and the
        // notifier still gets its "menuclose".
        CloseAll(L"");
        return false;
    }
    return Show(root, screenPoint);
}

bool CMenuWnd::Show(CControlUI* menuRoot, POINT screenPoint) {
    m_PaintManager.AttachDialog(menuRoot);
    menuRoot->Visit([this](CControlUI* control) {
        if (auto* element = static_cast<CMenuElementUI*>(control->GetInterface(L"MenuElement"))) {
            element->SetHost(this);
        }
        return VisitResult::Continue;
    });
    ApplyEnabledStates();
    auto* container = static_cast<CContainerUI*>(menuRoot->GetInterface(L"Container"));
    int width = menuRoot->GetFixedWidth();
    int height = 0;
    if (container != nullptr) {
        RECT inset = container->GetInset();
        height = inset.top + inset.bottom;
        int textWidth = 0;
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* item = container->GetItemAt(i);
            if (!item->IsVisible()) {
                continue;
            }
            // The height sums each visible item's estimated height plus the child padding. When
            // the skin fixes no width, the width is the widest single-line text plus kTextRoom and
            // the insets, and at least kMinWidth: text of 50 px with insets of 2 + 2 gives
            // max(120, 114) = 120.
            height += item->EstimateSize({}).cy + container->GetChildPadding();
            textWidth =
                std::max(textWidth,
                         CRenderEngine::GetTextSize(&m_PaintManager, item->GetText(), -1, DT_SINGLELINE).cx);
        }
        if (width <= 0) {
            width = std::max(kMinWidth, textWidth + kTextRoom + inset.left + inset.right);
        }
    }
    height = menuRoot->GetFixedHeight() > 0 ? menuRoot->GetFixedHeight() : std::max(height, 1);
    SIZE screen = GetUiBackend().GetScreenSize();
    // The menu is clamped to stay on screen: x = 1800 with width 150 on a 1920-wide screen becomes
    // 1770.
    int x = std::max(0, std::min(screenPoint.x, screen.cx - width));
    int y = std::max(0, std::min(screenPoint.y, screen.cy - height));
    MoveWindow({x, y, x + width, y + height});
    ShowWindow(true, true);
    return true;
}

void CMenuWnd::OnItemHot(CMenuElementUI* item) {
    if (item->HasSubMenu() && item->IsEnabled()) {
        OpenSubMenu(item);
    } else {
        CloseSubMenu();
    }
}

void CMenuWnd::OnItemChosen(CMenuElementUI* item) {
    m_pRoot->CloseAll(item->GetName());
}

void CMenuWnd::OpenSubMenu(CMenuElementUI* item) {
    // Hovering the item that already owns the open sub-menu keeps that sub-menu open.
    if (m_pSubMenu != nullptr && m_pSubSource == item) {
        return;
    }
    CloseSubMenu();
    // A sub-menu gets no notifier; only the top menu reports the close.
    auto* sub = new CMenuWnd(m_hWnd, nullptr, this);
    if (sub->Create(m_hWnd, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1, 1) == 0) {
        return;
    }
    m_pSubMenu = sub;
    m_pSubSource = item;
    // The sub-menu gets clones of the item's sub-items rather than the items themselves.
    auto* menu = new CMenuUI;
    for (CMenuElementUI* subItem : item->SubItems()) {
        menu->Add(subItem->Clone());
    }
    // The sub-menu opens at the item's right edge, level with its top, converted from this
    // window's client coordinates.
    POINT at{item->GetPos().right, item->GetPos().top};
    ClientToScreen(m_hWnd, at);
    sub->Show(menu, at);
}

void CMenuWnd::CloseSubMenu() {
    if (m_pSubMenu == nullptr) {
        return;
    }
    CMenuWnd* sub = m_pSubMenu;
    // The links are cleared before the window is destroyed, so the sub-menu's OnFinalMessage finds
    // nothing left to unlink.
    m_pSubMenu = nullptr;
    m_pSubSource = nullptr;
    sub->DestroyWindow();
}

void CMenuWnd::CloseAll(const std::wstring& chosen) {
    // This guards against a second close, such as a focus loss while the menu is already closing,
    // so "menuclose" goes out once.
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    m_sChosen = chosen;
    Close(IDCLOSE);
}

bool CMenuWnd::IsInChain(HWND hwnd) const {
    for (const CMenuWnd* menu = this; menu != nullptr; menu = menu->m_pSubMenu) {
        if (menu->m_hWnd == hwnd && hwnd != 0) {
            return true;
        }
    }
    return false;
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            m_PaintManager.Init(m_hWnd);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                if (m_pParentMenu == nullptr) {
                    CloseAll(L"");
                } else {
                    m_pParentMenu->CloseSubMenu();
                }
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            // Focus moving into a menu of the chain keeps it open; focus going to any other window
            // closes it with no chosen item.
            if (!m_pRoot->IsInChain(static_cast<HWND>(wParam))) {
                m_pRoot->CloseAll(L"");
            }
            break;
        default:
            break;
    }
    LRESULT result = 0;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) {
        return result;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CMenuWnd::OnFinalMessage(HWND /*hWnd*/) {
    if (m_pParentMenu != nullptr) {
        if (m_pParentMenu->m_pSubMenu == this) {
            m_pParentMenu->m_pSubMenu = nullptr;
            m_pParentMenu->m_pSubSource = nullptr;
        }
    } else if (m_pNotifier != nullptr) {
        TNotifyUI msg;
        msg.sType = L"menuclose";
        msg.pSender = m_PaintManager.GetRoot();
        msg.dwTimestamp = GetUiTime();
        msg.pMenu = this;
        msg.sItemName = m_sChosen;
        m_pNotifier->Notify(msg);
    }
    delete this;
}

}  // namespace UiLib
