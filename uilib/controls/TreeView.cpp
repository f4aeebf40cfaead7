/*
 * Shows a tree as a flat list in which each node is a row and each node's whole subtree follows it
 * directly. A row holds a horizontal layout with an indent label, a fold check box and an item
 * option. Each node keeps its parent, its level and a vector of children. The tree view's AddAt
 * and RemoveAt keep those vectors and the list rows in step, and they hook or unhook
 * OnFolderChanged on each fold button. Expanding sets the node's tag, and UpdateVisibility then
 * walks the descendants to show or hide them.
 */
#include "uilib/controls/TreeView.h"

#include <algorithm>

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"

namespace UiLib {

namespace {
constexpr int kIndentPerLevel = 16;
}

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parentNode)
    : m_pHoriz(new CHorizontalLayoutUI),
      m_pIndent(new CLabelUI),
      m_pFolderButton(new CCheckBoxUI),
      m_pItemButton(new COptionUI) {
    m_cxyFixed.cy = 24;
    // Level-0 nodes have no indent, so the label stays hidden until SetParentNode gives it a
    // width.
    m_pIndent->SetVisible(false);
    m_pIndent->SetMouseEnabled(false);
    m_pFolderButton->SetFixedWidth(16);
    // The fold button starts checked, which means folded, and no notification is sent because no
    // tree view is listening yet.
    m_pFolderButton->Selected(true, false);
    m_pFolderButton->SetAttribute(L"align", L"center");
    m_pItemButton->SetAttribute(L"align", L"left");
    m_pItemButton->SetMouseEnabled(false);
    m_pHoriz->Add(m_pIndent);
    m_pHoriz->Add(m_pFolderButton);
    m_pHoriz->Add(m_pItemButton);
    // The base Add is called here because this class's own Add sends non-node controls into
    // m_pHoriz.
    CListContainerElementUI::Add(m_pHoriz);
    m_pFolderButton->SetText(L"+");
    if (parentNode != nullptr) {
        parentNode->AddChildNode(this);
    }
}

void* CTreeNodeUI::GetInterface(const std::wstring& name) {
    return name == L"TreeNode" ? this : CListContainerElementUI::GetInterface(name);
}

void CTreeNodeUI::SetItemText(const std::wstring& text) {
    m_pItemButton->SetText(text);
}

std::wstring CTreeNodeUI::GetItemText() const {
    return m_pItemButton->GetText();
}

bool CTreeNodeUI::Add(CControlUI* control) {
    // Controls that are tree nodes become child nodes; any other control goes into the row's
    // layout after the buttons.
    auto* node = control == nullptr ? nullptr : static_cast<CTreeNodeUI*>(control->GetInterface(L"TreeNode"));
    if (node != nullptr) {
        return AddChildNode(node);
    }
    return m_pHoriz->Add(control);
}

void CTreeNodeUI::SetParentNode(CTreeNodeUI* parent) {
    m_pParentTreeNode = parent;
    m_iTreeLevel = parent == nullptr ? 0 : parent->m_iTreeLevel + 1;
    // The indent grows 16 pixels per level, so a level-2 node is indented 32 pixels.
    m_pIndent->SetFixedWidth(m_iTreeLevel * kIndentPerLevel);
    m_pIndent->SetVisible(m_iTreeLevel > 0);  // a fixed width of 0 would mean "share the rest"
    // Re-parenting updates the level and indent of the whole subtree.
    for (CTreeNodeUI* child : m_children) {
        child->SetParentNode(this);
    }
}

CTreeNodeUI* CTreeNodeUI::GetLastDescendant() {
    // Follows the last child down to its deepest last child; a node without children is its own
    // last descendant.
    return m_children.empty() ? this : m_children.back()->GetLastDescendant();
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* node) {
    if (node == nullptr || node == this) {
        return false;
    }
    // This is taken before the new node is linked in. Afterwards it would resolve to the new node
    // or its subtree, which are not list rows yet.
    CTreeNodeUI* insertAfter = GetLastDescendant();
    m_children.push_back(node);
    node->SetParentNode(this);
    if (m_pTreeView != nullptr) {
        int index = m_pTreeView->GetItemIndex(insertAfter);
        // If the anchor is not a row of the view, the new node is appended at the end.
        m_pTreeView->AddAt(node, index < 0 ? m_pTreeView->GetCount() : index + 1);
    }
    return true;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* node) {
    auto it = std::find(m_children.begin(), m_children.end(), node);
    if (it == m_children.end()) {
        return false;
    }
    m_children.erase(it);
    if (m_pTreeView != nullptr) {
        m_pTreeView->Remove(node);
    }
    return true;
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    // Out-of-range indexes give nullptr.
    return index >= 0 && index < GetCountChild() ? m_children[static_cast<size_t>(index)] : nullptr;
}

void CTreeNodeUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"text") {
        SetItemText(value);
    } else if (name == L"itemattr") {
        m_pItemButton->SetAttributeList(value);
    } else if (name == L"folderattr") {
        m_pFolderButton->SetAttributeList(value);
    } else if (name == L"horizattr") {
        m_pHoriz->SetAttributeList(value);
    } else if (name == L"folderbutton") {
        m_pFolderButton->SetVisible(ParseBool(value));
    } else {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

void* CTreeViewUI::GetInterface(const std::wstring& name) {
    return name == L"TreeView" ? this : CListUI::GetInterface(name);
}

void CTreeViewUI::Attach(CTreeNodeUI* node) {
    // Each attached node's fold button notifies the view, but only with "selectchanged"
    // notifications.
    node->SetTreeView(this);
    node->GetFolderButton()->OnNotify += MakeDelegate(this, &CTreeViewUI::OnFolderChanged, L"selectchanged");
    CTreeNodeUI* parent = node->GetParentNode();
    bool shown = true;
    // A node is shown only when every ancestor is expanded. Nodes start folded, so a new child of
    // a fresh parent starts hidden.
    for (CTreeNodeUI* up = parent; up != nullptr; up = up->GetParentNode()) {
        shown = shown && up->GetVisibleTag();
    }
    node->SetVisible(shown);
}

bool CTreeViewUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    auto* node = control == nullptr ? nullptr : static_cast<CTreeNodeUI*>(control->GetInterface(L"TreeNode"));
    if (node == nullptr) {
        return CListUI::AddAt(control, index);
    }
    // A node that is already a row of this view is refused rather than added twice.
    if (node->GetTreeView() == this && GetItemIndex(node) >= 0) {
        return false;
    }
    if (!CListUI::AddAt(node, index)) {
        return false;
    }
    Attach(node);
    // Children the node had before it joined the tree follow it.
    int next = GetItemIndex(node) + 1;
    for (int i = 0; i < node->GetCountChild(); ++i) {
        CTreeNodeUI* child = node->GetChildNode(i);
        if (child->GetTreeView() != this) {
            child->SetTreeView(nullptr);
            AddAt(child, next);
            // The next child goes after the previous child's whole subtree. Example: with the node
            // at row 4 and a first child that has one child, those two land at rows 5 and 6, and
            // the next child goes to row 7.
            next = GetItemIndex(child->GetLastDescendant()) + 1;
        }
    }
    return true;
}

bool CTreeViewUI::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CTreeViewUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    auto* node = control == nullptr ? nullptr : static_cast<CTreeNodeUI*>(control->GetInterface(L"TreeNode"));
    if (node == nullptr) {
        return CListUI::RemoveAt(index, doNotDestroy);
    }
    // Children are taken from the back and unlinked before the recursive call removes their rows,
    // so each recursive call's parent cleanup finds nothing left to erase.
    while (node->IsHasChild()) {
        CTreeNodeUI* child = node->GetChildNode(node->GetCountChild() - 1);
        node->m_children.pop_back();
        RemoveAt(GetItemIndex(child), doNotDestroy);
    }
    if (CTreeNodeUI* parent = node->GetParentNode()) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    // Unhooking needs the same object, method and notification type that Attach used, or nothing
    // matches.
    node->GetFolderButton()->OnNotify -= MakeDelegate(this, &CTreeViewUI::OnFolderChanged, L"selectchanged");
    node->SetTreeView(nullptr);
    // The node's index is looked up again now that the rows of its subtree are gone.
    return CListUI::RemoveAt(GetItemIndex(node), doNotDestroy);
}

void CTreeViewUI::RemoveAll() {
    CListUI::RemoveAll();
}

void CTreeViewUI::UpdateVisibility(CTreeNodeUI* node) {
    // Children are shown only when this node is both visible and expanded. The recursion therefore
    // hides a collapsed node's whole subtree, even the parts that are themselves expanded.
    bool shown = node->IsVisible() && node->GetVisibleTag();
    for (int i = 0; i < node->GetCountChild(); ++i) {
        CTreeNodeUI* child = node->GetChildNode(i);
        child->SetVisible(shown);
        UpdateVisibility(child);
    }
}

void CTreeViewUI::SetItemExpand(bool expand, CTreeNodeUI* node) {
    if (node == nullptr) {
        return;
    }
    node->SetVisibleTag(expand);
    // Expanded means unchecked with "-", folded means checked with "+". Passing notify false keeps
    // this from firing OnFolderChanged again.
    node->GetFolderButton()->Selected(!expand, false);
    node->GetFolderButton()->SetText(expand ? L"-" : L"+");
    UpdateVisibility(node);
    NeedUpdate();
}

bool CTreeViewUI::OnFolderChanged(TNotifyUI& msg) {
    CControlUI* button = msg.pSender;
    if (button == nullptr || button->GetParent() == nullptr) {
        return true;
    }
    // The fold button sits in m_pHoriz, whose parent is the node row.
    auto* node = static_cast<CTreeNodeUI*>(button->GetParent()->GetParent() == nullptr
                                               ? nullptr
                                               : button->GetParent()->GetParent()->GetInterface(L"TreeNode"));
    // Only check boxes count. A checked box means folded, so the node expands when the box is
    // unchecked.
    auto* folder = static_cast<CCheckBoxUI*>(button->GetInterface(L"CheckBox"));
    if (node != nullptr && folder != nullptr) {
        SetItemExpand(!folder->IsSelected(), node);
    }
    return true;
}

}  // namespace UiLib
