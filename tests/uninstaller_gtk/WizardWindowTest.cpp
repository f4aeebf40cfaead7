// The wizard as a real window under Xvfb, clicked through with real input, its removal working in a
// temporary install root. With ORVANE_WINDOW_SHOTS=<folder> each page is saved there as
// uninstaller-page<N>.png (the shots of docs/windows/).
#include <cstdlib>

#include "tests/uilib_gtk/GtkTestSupport.h"
#include "tests/uninstaller/InstallRoot.h"
#include "uilib/builder/EmbeddedSkinZip.h"
#include "uninstaller/UnSetupWnd.h"

using namespace UiLib;

namespace {

using uninstaller_test::Exists;
using uninstaller_test::InstallRoot;
using uninstaller_test::UndeletableFile;

constexpr POINT kOrigin{120, 90};  // where the test puts the window on the screen

// The wizard, counting its paints so the test knows when the screen shows a page. It goes without
// the program's quit message, which would end the loops of the test's own waits.
class PaintedWizard : public CUnSetupWnd {
public:
    using CUnSetupWnd::CUnSetupWnd;
    int paints = 0;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        paints += uMsg == WM_PAINT ? 1 : 0;
        return CUnSetupWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override { delete this; }
};

class WizardWindowTest : public gtk_test::GtkTest {
protected:
    void SetUp() override {
        gtk_test::GtkTest::SetUp();
        CPaintManagerUI::SetResourceZip(EmbeddedSkinZip(), EmbeddedSkinZipSize());
        m_root.WriteRecord(m_root.StandardValue());
        m_root.WriteShortcuts();
    }
    void TearDown() override {
        m_gate.Release();
        if (m_hwnd != 0 && IsWindow(m_hwnd)) {
            m_wizard->DestroyWindow();
        }
    }

    void Open(UninstallContext context) {
        m_wizard = new PaintedWizard(std::move(context));
        m_hwnd = m_wizard->Create(0, L"卸载", UI_WNDSTYLE_FRAME, 0, CW_USEDEFAULT, CW_USEDEFAULT, 900, 600);
        m_wizard->SetWindowResizeable(false);
        RECT rc = m_wizard->GetWindowRect();
        m_wizard->MoveWindow(rc.Offset(kOrigin.x - rc.left, kOrigin.y - rc.top));
        m_wizard->ShowWindow();
        ASSERT_TRUE(gtk_test::PumpUntil([&] { return m_wizard->paints > 0; }));
    }
    CControlUI* Find(const wchar_t* name, const wchar_t* page = nullptr) {
        CPaintManagerUI& manager = m_wizard->GetPaintManager();
        return page == nullptr ? manager.FindControl(name)
                               : manager.FindSubControlByName(manager.FindControl(page), name);
    }
    bool Shows(const wchar_t* page) { return IsWindow(m_hwnd) && Find(page)->IsVisible(); }
    void ClickOn(const wchar_t* name, const wchar_t* page = nullptr) {
        RECT rc = Find(name, page)->GetPos();
        POINT target{kOrigin.x + (rc.left + rc.right) / 2, kOrigin.y + (rc.top + rc.bottom) / 2};
        // A synchronous move waits for the pointer to move: the buttons of consecutive pages share
        // their place, so the pointer goes a few pixels aside instead of staying.
        if (target.x == m_pointer.x && target.y == m_pointer.y) {
            target.x += 3;
        }
        gtk_test::MoveMouse(target.x, target.y);
        m_pointer = target;
        gtk_test::Xdotool({"click", "1"});
    }
    // Waits until the window has painted what it holds now, then keeps the screen's picture of it.
    void Shoot(const char* name) {
        m_wizard->paints = 0;
        m_wizard->Invalidate(m_wizard->GetClientRect());
        ASSERT_TRUE(gtk_test::PumpUntil([&] { return m_wizard->paints > 0; }));
        auto shot = gtk_test::Screenshot(m_wizard->GetWindowRect());
        EXPECT_EQ(cairo_image_surface_get_width(shot.get()), 677);
        if (const char* folder = std::getenv("ORVANE_WINDOW_SHOTS")) {
            cairo_surface_write_to_png(shot.get(), (std::string(folder) + "/" + name).c_str());
        }
    }

    InstallRoot m_root;
    PaintedWizard* m_wizard = nullptr;
    HWND m_hwnd = 0;
    POINT m_pointer{-1, -1};
    uninstaller_test::RemovalGate m_gate;
};

TEST_F(WizardWindowTest, ClickedThroughToTheFinishedPage) {
    Open(m_gate.Hold(m_root.Context()));
    Shoot("uninstaller-page1.png");

    ClickOn(L"BtnYES");
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return Shows(L"Page2"); }));
    auto* bar = static_cast<CProgressUI*>(Find(L"ProgressBar"));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return bar->GetValue() >= 40; })) << "the bar moves on its timer";
    Shoot("uninstaller-page2.png");

    m_gate.Release();
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return Shows(L"Page3"); }));
    Shoot("uninstaller-page3.png");
    EXPECT_FALSE(Exists(m_root.RecordPath()));
    EXPECT_FALSE(Exists(m_root.Installed("Orvane_Cloud")));
    EXPECT_EQ(m_root.finalRemovals, 1);

    ClickOn(L"BtnOk1", L"Page3");
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return !IsWindow(m_hwnd); })) << "确定 closes the wizard";
}

TEST_F(WizardWindowTest, AFailedRemovalShowsWhatStayed) {
    UndeletableFile stuck(m_root.Installed("data/stuck.db"));
    UndeletableFile locked(m_root.Installed("cache/locked"));
    if (!stuck.Works() || !locked.Works()) {
        GTEST_SKIP() << "this file system cannot make a file undeletable";
    }
    Open(m_root.Context());
    ClickOn(L"BtnYES");
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return Shows(L"Page4"); }));
    Shoot("uninstaller-page4.png");
    EXPECT_TRUE(Exists(m_root.RecordPath()));

    ClickOn(L"BtnOk1", L"Page4");
    EXPECT_TRUE(gtk_test::PumpUntil([&] { return !IsWindow(m_hwnd); }));
}

}  // namespace
