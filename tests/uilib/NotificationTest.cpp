// Notifications and delegates: click, option toggles, list selection, "windowinit", delegates
// bound to a type, init delegates, control timers and controls removed by their own handler.
#include <gtest/gtest.h>

#include <ostream>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

// Tests the notifications a skin window hears from its controls, mostly through SkinWindow's
// "type:sender" list or its onNotify hook. The fixture opens kSkin, pumps, and clears the list, so
// each test sees only what its own input causes; ClickOn clicks the middle of a named control. The
// parametrised suite and the delegate tests destroy a window made with new from inside a
// notification and afterwards check only its handle. Other tests cover filtered member delegates,
// init delegates, controls removed by their own handlers, control timers on the fake clock, and a
// tree that fills a node on its first expansion.
const std::wstring kSkin =
    L"<Window size=\"300,300\">"
    L"<VerticalLayout name=\"root\">"
    L"  <HorizontalLayout name=\"bar\" height=\"30\">"
    L"    <Button name=\"btn\" width=\"60\"/>"
    L"    <CheckBox name=\"check\" width=\"60\"/>"
    L"    <Option name=\"tab0\" group=\"tabs\" selected=\"true\" width=\"60\"/>"
    L"    <Option name=\"tab1\" group=\"tabs\" width=\"60\"/>"
    L"  </HorizontalLayout>"
    L"  <List name=\"list\" height=\"120\">"
    L"    <ListLabelElement name=\"e0\" text=\"zero\" height=\"30\"/>"
    L"    <ListLabelElement name=\"e1\" text=\"one\" height=\"30\"/>"
    L"  </List>"
    L"  <VerticalLayout name=\"rows\"/>"
    L"</VerticalLayout></Window>";

class NotificationTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override {
        window = std::make_unique<SkinWindow>(kSkin);
        hwnd = window->Open();
        ui.PumpUntilIdle();
        // Drops "windowinit" and other notifications produced while opening, so expectations list
        // only each test's own events.
        window->notifications.clear();
    }
    // The fixture tests never destroy window themselves, so it is still alive here.
    void TearDown() override { window->DestroyWindow(); }
    void ClickOn(const std::wstring& name) {
        // Center reads the laid-out position, so this works only after the window has been pumped.
        POINT pt = window->Center(name);
        ui.Click(hwnd, pt.x, pt.y);
    }
    std::unique_ptr<SkinWindow> window;
    HWND hwnd = 0;
};

TEST_F(NotificationTest, WindowInitComesOnceWhenTheWindowIsFirstShown) {
    SkinWindow other(L"<Window size=\"50,50\"><Control name=\"c\"/></Window>");
    // WS_POPUP without WS_VISIBLE keeps the window hidden, and a size of 0,0 leaves the skin's
    // 50,50 in effect.
    other.Create(0, L"hidden", WS_POPUP, 0, 0, 0, 0, 0);
    ui.PumpUntilIdle();
    EXPECT_EQ(other.Count(L"windowinit:c"), 0) << "not before it is shown";
    // Showing, hiding and showing again must still produce a single windowinit.
    other.ShowWindow(true, true);
    other.ShowWindow(false, false);
    other.ShowWindow(true, true);
    ui.PumpUntilIdle();
    EXPECT_EQ(other.Count(L"windowinit:c"), 1);
    EXPECT_EQ(other.Find(L"c")->GetPos(), (RECT{0, 0, 50, 50})) << "laid out before windowinit";
    other.DestroyWindow();
}

TEST_F(NotificationTest, CheckBoxSendsClickBeforeItToggles) {
    std::vector<std::pair<std::wstring, bool>> seen;
    window->onNotify = [&](TNotifyUI& msg) {
        if (msg.pSender && msg.pSender->GetName() == L"check") {
            // IsSelected is read as each notification arrives, so the pairs show the state before
            // the toggle for "click" and after it for "selectchanged".
            seen.emplace_back(msg.sType, static_cast<CCheckBoxUI*>(msg.pSender)->IsSelected());
        }
    };
    ClickOn(L"check");
    ClickOn(L"check");
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::wstring, bool>>{
                  {L"click", false}, {L"selectchanged", true}, {L"click", true}, {L"selectchanged", false}}));
}

TEST_F(NotificationTest, OptionsOfAGroupSelectOneAtATime) {
    auto* tab0 = window->Find<COptionUI>(L"tab0");
    auto* tab1 = window->Find<COptionUI>(L"tab1");
    ClickOn(L"tab1");
    EXPECT_TRUE(tab1->IsSelected());
    EXPECT_FALSE(tab0->IsSelected());
    ClickOn(L"tab1");  // clicking the selected one keeps it
    EXPECT_TRUE(tab1->IsSelected());
    // Selecting tab1 reports tab0's deselection first and then tab1's selection; the second click
    // on the selected tab1 sends only "click".
    EXPECT_EQ(window->notifications, (std::vector<std::wstring>{L"click:tab1", L"selectchanged:tab0",
                                                                L"selectchanged:tab1", L"click:tab1"}));
}

TEST_F(NotificationTest, ListSelectionSendsItemSelectWithNewAndOldIndex) {
    std::vector<std::pair<WPARAM, LPARAM>> selections;
    window->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"itemselect") {
            selections.emplace_back(msg.wParam, msg.lParam);
        }
    };
    ClickOn(L"e1");
    ClickOn(L"e0");
    ClickOn(L"e0");
    // wParam is the new index and lParam the previous one, with -1 for no earlier selection;
    // clicking the already selected e0 sends nothing.
    EXPECT_EQ(selections, (std::vector<std::pair<WPARAM, LPARAM>>{{1, -1}, {0, 1}}));
    EXPECT_EQ(window->Find<CListUI>(L"list")->GetCurSel(), 0);
}

// A window that destroys (and deletes) itself from inside a notification, heard through a delegate
// of the control or through a notifier of the window: whatever sent it must not touch the window
// or itself afterwards.
struct SelfDestroyCase {
    // Used for the generated test name and by PrintTo.
    const char* label;
    // Name of the control whose middle is clicked.
    const wchar_t* control;
    // Notification type on which the window is destroyed.
    const wchar_t* notification;
    bool typeText;  // type into the control and press Enter instead of clicking it
};

// The case's name in test output instead of its bytes.
void PrintTo(const SelfDestroyCase& c, std::ostream* out) {
    *out << c.label;
}

// Destroys its window when a notification of its type arrives; it is used either as a window
// notifier or called from a control delegate, and it does not own the window.
class CloseNotifier : public INotifyUI {
public:
    CloseNotifier(SkinWindow* window, std::wstring type) : window_(window), type_(std::move(type)) {}
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == type_) {
            window_->DestroyWindow();
        }
    }

private:
    SkinWindow* window_;
    std::wstring type_;
};

class WindowDestroyedInNotificationTest
    : public uilib_test::HeadlessTest,
      public ::testing::WithParamInterface<std::tuple<SelfDestroyCase, bool>> {};

TEST_P(WindowDestroyedInNotificationTest, NothingTouchesTheWindowAfterwards) {
    const SelfDestroyCase& c = std::get<0>(GetParam());
    bool byDelegate = std::get<1>(GetParam());
    auto* doomed = new SkinWindow(
        L"<Window size=\"300,300\"><VerticalLayout>"
        L"<HorizontalLayout height=\"30\">"
        L"  <Button name=\"btn\" width=\"60\"/>"
        L"  <CheckBox name=\"check\" width=\"60\"/>"
        L"  <Option name=\"tab0\" group=\"tabs\" selected=\"true\" width=\"60\"/>"
        L"  <Option name=\"tab1\" group=\"tabs\" width=\"60\"/>"
        L"</HorizontalLayout>"
        L"<Edit name=\"edit\" height=\"30\"/>"
        L"<List name=\"list\" height=\"60\">"
        L"  <ListLabelElement name=\"e0\" text=\"zero\" height=\"30\"/>"
        L"</List></VerticalLayout></Window>");
    doomed->deleteOnFinal = true;
    HWND hwnd = doomed->Open();
    ui.PumpUntilIdle();
    // The notifier lives on the test's stack, so it outlives the window, which deletes itself.
    CloseNotifier notifier(doomed, c.notification);
    if (byDelegate) {
        CControlUI* sender = doomed->Find(c.control);
        // "itemselect" is sent by the list rather than by the clicked element, so the delegate
        // goes on the list.
        if (std::wstring(c.notification) == L"itemselect") {
            sender = doomed->Find(L"list");
        }
        sender->OnNotify += [&notifier](TNotifyUI& msg) {
            notifier.Notify(msg);
            return true;
        };
    } else {
        // The notifier is never removed because the window and its paint manager are gone by the
        // end of the test.
        doomed->GetPaintManager().AddNotifier(&notifier);
    }
    POINT pt = doomed->Center(c.control);
    ui.Click(hwnd, pt.x, pt.y);
    // For edit cases the click only focuses the edit: typing "a" raises "textchanged" and Enter
    // raises "editreturn". Each step first checks the window still exists, since an earlier step
    // may already have destroyed it.
    if (c.typeText && IsWindow(hwnd)) {
        ui.TypeText(hwnd, L"a");
        if (IsWindow(hwnd)) {
            ui.PressKey(hwnd, VK_RETURN);
        }
    }
    EXPECT_FALSE(IsWindow(hwnd));
    // Runs whatever is still queued after the window is gone, where any later use of the freed
    // window would show up.
    ui.PumpUntilIdle();
}

// Eight cases, each combined with true and false, give 16 tests.
INSTANTIATE_TEST_SUITE_P(
    Controls, WindowDestroyedInNotificationTest,
    ::testing::Combine(
        ::testing::Values(SelfDestroyCase{"ButtonClick", L"btn", L"click", false},
                          SelfDestroyCase{"CheckBoxClick", L"check", L"click", false},
                          SelfDestroyCase{"CheckBoxSelectChanged", L"check", L"selectchanged", false},
                          SelfDestroyCase{"OptionClick", L"tab1", L"click", false},
                          SelfDestroyCase{"OptionSelectChanged", L"tab1", L"selectchanged", false},
                          SelfDestroyCase{"ListItemSelect", L"e0", L"itemselect", false},
                          SelfDestroyCase{"EditTextChanged", L"edit", L"textchanged", true},
                          SelfDestroyCase{"EditReturn", L"edit", L"editreturn", true}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<SelfDestroyCase, bool>>& info) {
        // Builds names such as "ButtonClickByDelegate" or "EditReturnByNotifier".
        return std::string(std::get<0>(info.param).label) +
               (std::get<1>(info.param) ? "ByDelegate" : "ByNotifier");
    });

TEST_F(NotificationTest, DelegatesAfterOneThatDestroyedTheWindowAreNotCalled) {
    auto* doomed = new SkinWindow(L"<Window size=\"100,100\"><Button name=\"btn\"/></Window>");
    doomed->deleteOnFinal = true;
    HWND doomedHwnd = doomed->Open();
    ui.PumpUntilIdle();
    CControlUI* button = doomed->Find(L"btn");
    // The first delegate destroys the window on click, so the delegate added after it must not
    // run.
    button->OnNotify += [doomed](TNotifyUI& msg) {
        if (msg.sType == L"click") {
            doomed->DestroyWindow();
        }
        return true;
    };
    bool laterDelegateCalled = false;
    button->OnNotify += [&](TNotifyUI&) {
        laterDelegateCalled = true;  // a window's own delegate would find its window freed here
        return true;
    };
    ui.Click(doomedHwnd, 50, 50);
    EXPECT_FALSE(IsWindow(doomedHwnd));
    EXPECT_FALSE(laterDelegateCalled);
}

// Member functions reached through MakeDelegate; each records what it receives.
class Commands {
public:
    bool OnClick(TNotifyUI& msg) {
        clicks.push_back(msg.sType);
        return true;
    }
    bool OnRowInit(CControlUI& control) {
        inits.push_back(control.GetName());
        return true;
    }
    std::vector<std::wstring> clicks;
    std::vector<std::wstring> inits;
};

TEST_F(NotificationTest, MemberDelegatesBoundToClickSeeOnlyClicksAndCanBeRemoved) {
    Commands commands;
    auto* check = window->Find(L"check");
    // The L"click" filter lets only click notifications reach OnClick, so the checkbox's
    // "selectchanged" adds nothing.
    check->OnNotify += MakeDelegate(&commands, &Commands::OnClick, L"click");
    ClickOn(L"check");
    EXPECT_EQ(commands.clicks, (std::vector<std::wstring>{L"click"}));
    // Removal uses a delegate built from the same object, method and filter as the one added.
    check->OnNotify -= MakeDelegate(&commands, &Commands::OnClick, L"click");
    ClickOn(L"check");
    EXPECT_EQ(commands.clicks.size(), 1u);
}

TEST_F(NotificationTest, InitDelegatesRunWhenARowJoinsTheWindow) {
    Commands commands;
    auto* row = new CListContainerElementUI;
    row->SetName(L"row");
    // The init delegate fires when the row is added to a container in the window, not when it is
    // constructed.
    row->OnInit += MakeDelegate(&commands, &Commands::OnRowInit);
    EXPECT_TRUE(commands.inits.empty());
    window->Find<CContainerUI>(L"rows")->Add(row);
    EXPECT_EQ(commands.inits, (std::vector<std::wstring>{L"row"}));
}

TEST_F(NotificationTest, ControlRemovedFromItsOwnClickHandlerIsDestroyedAfterTheEvent) {
    auto* rows = window->Find<CContainerUI>(L"rows");
    auto* button = new CButtonUI;
    button->SetName(L"doomed");
    button->SetFixedHeight(30);
    rows->Add(button);
    bool destroyedInHandler = false;
    button->OnNotify += [&](TNotifyUI& msg) {
        if (msg.sType == L"click") {
            // Removing inside the handler takes the button out of the tree at once, so Find fails,
            // while the object itself stays alive until the event is over.
            rows->Remove(msg.pSender);
            destroyedInHandler = window->Find(L"doomed") == nullptr;
            msg.pSender->GetName();  // still a live object here (ASan would object otherwise)
        }
        return true;
    };
    ui.PumpUntilIdle();
    ClickOn(L"doomed");
    EXPECT_TRUE(destroyedInHandler);
    EXPECT_EQ(rows->GetCount(), 0);
    EXPECT_EQ(window->Count(L"click:doomed"), 1) << "the window still hears the click";
    ui.MouseMove(hwnd, 10, 170);
}

TEST_F(NotificationTest, ListRowRemovingItselfFromItsButtonDuringItsOwnEvent) {
    auto* list = window->Find<CListUI>(L"list");
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(30);
    auto* cancel = new CButtonUI;
    cancel->SetName(L"cancel");
    row->Add(cancel);
    // The list holds e0 and e1 before this Add, so it holds three rows until the new row removes
    // itself and two remain.
    list->Add(row);
    cancel->OnNotify += [&, row](TNotifyUI& msg) {
        if (msg.sType == L"click") {
            list->Remove(row);
        }
        return true;
    };
    ui.PumpUntilIdle();
    ClickOn(L"cancel");
    EXPECT_EQ(list->GetCount(), 2);
}

class TimerControl : public CControlUI {
public:
    std::vector<WPARAM> ticks;
    bool stopFirst = false;
    // Timer events are recorded and not passed to CControlUI::DoEvent; every other event is.
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER) {
            ticks.push_back(event.wParam);
            if (stopFirst) {
                // Killing the timer from inside its own tick leaves exactly one recorded tick.
                m_pManager->KillTimer(this, static_cast<UINT>(event.wParam));
            }
            return;
        }
        CControlUI::DoEvent(event);
    }
};

TEST_F(NotificationTest, ControlTimersRunOnTheFakeClockAndStopWithTheControl) {
    auto* rows = window->Find<CContainerUI>(L"rows");
    auto* control = new TimerControl;
    rows->Add(control);
    auto& manager = window->GetPaintManager();
    // Timer id 10010 with a 1000 ms period: 3000 ms on the fake clock gives three ticks.
    manager.SetTimer(control, 10010, 1000);
    ui.AdvanceClock(3000);
    EXPECT_EQ(control->ticks, (std::vector<WPARAM>{10010, 10010, 10010}));
    rows->Remove(control);
    ui.AdvanceClock(3000);  // the removed control's timer is gone with it
    auto* once = new TimerControl;
    once->stopFirst = true;
    rows->Add(once);
    // A 100 ms period over 1000 ms would tick ten times, but stopFirst kills the timer after the
    // first tick.
    manager.SetTimer(once, 7, 100);
    ui.AdvanceClock(1000);
    EXPECT_EQ(once->ticks, (std::vector<WPARAM>{7}));
}

}  // namespace

namespace {

// A tree that adds children the first time a node is expanded, like the folder chooser.
class LazyTree : public CTreeViewUI {
public:
    // Number of times a child was added on expansion.
    int listings = 0;
    // msg.pSender is the node's fold checkbox, and its grandparent is the node. The checkbox state
    // is read before the base handler toggles it, so "not selected" means the node is about to
    // expand. A child is added only when the node has none, so expanding again lists nothing.
    bool OnFolderChanged(TNotifyUI& msg) override {
        auto* node =
            static_cast<CTreeNodeUI*>(msg.pSender->GetParent()->GetParent()->GetInterface(L"TreeNode"));
        bool expanding = !static_cast<CCheckBoxUI*>(msg.pSender)->IsSelected();
        if (expanding && !node->IsHasChild()) {
            ++listings;
            auto* child = new CTreeNodeUI;
            child->SetName(node->GetName() + L"/sub");
            child->SetItemText(L"sub");
            node->AddChildNode(child);
        }
        return CTreeViewUI::OnFolderChanged(msg);
    }
};

TEST_F(NotificationTest, FoldButtonsExpandNodesOnceAndCollapseThemAgain) {
    auto* rows = window->Find<CContainerUI>(L"rows");
    auto* tree = new LazyTree;
    tree->SetMultiSelect(false);
    rows->Add(tree);
    auto* root = new CTreeNodeUI;
    root->SetName(L"root");
    root->SetItemText(L"我的云盘");
    tree->Add(root);
    // Root is expanded before docs is added, so docs is visible once it joins.
    tree->SetItemExpand(true, root);
    auto* folder = new CTreeNodeUI;
    folder->SetName(L"docs");
    root->AddChildNode(folder);
    ui.PumpUntilIdle();
    ASSERT_TRUE(folder->IsVisible());
    auto fold = [&](CTreeNodeUI* node) {
        // Clicks the middle of the node's fold button.
        RECT rc = node->GetFolderButton()->GetPos();
        ui.Click(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    fold(folder);
    EXPECT_EQ(tree->listings, 1);
    ASSERT_NE(window->Find(L"docs/sub"), nullptr);
    EXPECT_TRUE(window->Find(L"docs/sub")->IsVisible());
    // Root is at index 0 and docs at 1, so the new child follows at 2.
    EXPECT_EQ(tree->GetItemIndex(window->Find(L"docs/sub")), 2) << "right after its parent";
    fold(folder);  // collapse
    EXPECT_FALSE(window->Find(L"docs/sub")->IsVisible());
    fold(folder);  // expand again: no second listing, no second child
    EXPECT_EQ(tree->listings, 1);
    EXPECT_EQ(folder->GetCountChild(), 1);
    EXPECT_TRUE(window->Find(L"docs/sub")->IsVisible());
    // Collapsing root hides docs and its child, even though docs itself is still expanded.
    fold(root);
    EXPECT_FALSE(folder->IsVisible());
    EXPECT_FALSE(window->Find(L"docs/sub")->IsVisible());
    // Selecting a node by clicking its text.
    fold(root);
    // After root is expanded again, a click near the top-left of docs' text selects it at index 1.
    RECT text = folder->GetItemButton()->GetPos();
    ui.Click(hwnd, text.left + 5, text.top + 5);
    EXPECT_EQ(tree->GetCurSel(), 1);
}

}  // namespace
