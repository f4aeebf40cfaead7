#pragma once
// A tree shown as a list: every node is a list row with an indent, a fold button (a check box:
// checked means folded) and its text. Nodes are created folded. The tree view listens to the
// fold buttons' "selectchanged" through OnFolderChanged; expanding shows a node's children.
#include <vector>

#include "uilib/controls/List.h"
#include "uilib/controls/Option.h"

namespace UiLib {

class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI {
public:
    explicit CTreeNodeUI(CTreeNodeUI* parentNode = nullptr);
    std::wstring GetClass() const override { return L"TreeNodeUI"; }
    void* GetInterface(const std::wstring& name) override;

    void SetItemText(const std::wstring& text);
    std::wstring GetItemText() const;
    void SetText(const std::wstring& text) override { SetItemText(text); }
    std::wstring GetText() const override { return GetItemText(); }
    // A child node goes into the tree right after this node's last descendant.
    bool Add(CControlUI* control) override;
    bool AddChildNode(CTreeNodeUI* node);
    bool RemoveChildNode(CTreeNodeUI* node);
    CTreeNodeUI* GetParentNode() const { return m_pParentTreeNode; }
    int GetCountChild() const { return static_cast<int>(m_children.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    bool IsHasChild() const { return !m_children.empty(); }
    int GetTreeLevel() const { return m_iTreeLevel; }
    bool GetVisibleTag() const { return m_bIsVisable; }  // expanded
    void SetVisibleTag(bool expanded) { m_bIsVisable = expanded; }
    CCheckBoxUI* GetFolderButton() const { return m_pFolderButton; }
    COptionUI* GetItemButton() const { return m_pItemButton; }
    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    void SetTreeView(CTreeViewUI* tree) { m_pTreeView = tree; }
    CTreeNodeUI* GetLastDescendant();
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    friend class CTreeViewUI;
    void SetParentNode(CTreeNodeUI* parent);

    int m_iTreeLevel = 0;
    bool m_bIsVisable = false;
    CTreeNodeUI* m_pParentTreeNode = nullptr;
    CTreeViewUI* m_pTreeView = nullptr;
    CHorizontalLayoutUI* m_pHoriz;
    CLabelUI* m_pIndent;
    CCheckBoxUI* m_pFolderButton;
    COptionUI* m_pItemButton;
    std::vector<CTreeNodeUI*> m_children;
};

class CTreeViewUI : public CListUI {
public:
    std::wstring GetClass() const override { return L"TreeViewUI"; }
    void* GetInterface(const std::wstring& name) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    // Shows or hides the node's descendants and sets its fold button (no notification).
    void SetItemExpand(bool expand, CTreeNodeUI* node);
    // The fold button of a node was toggled: unchecked means expanding.
    virtual bool OnFolderChanged(TNotifyUI& msg);

private:
    void Attach(CTreeNodeUI* node);
    void UpdateVisibility(CTreeNodeUI* node);
};

}  // namespace UiLib
