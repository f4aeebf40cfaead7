// The sign-in window and its phone and agreement dialogs as real windows: typed with xdotool, against
// the fake service and the real session. Their screenshots are docs/windows/login.png, bindphone.png
// and agreement.png.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/value.h>

#include <thread>

#include "ClientGtkTest.h"
#include "Modules/UserModule.h"
#include "client/ui/login/LoginWnd.h"
#include "client/ui/phone/AgreeProtoWnd.h"
#include "client/ui/phone/BindPhoneWnd.h"
#include "common/IniFile.h"
#include "common/ServiceSettings.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/ServiceReplies.h"

using namespace UiLib;

namespace client_gtk_test {
namespace {

class SignInGtkTest : public ClientGtkTest {};

TEST_F(SignInGtkTest, TypedAccountAndEnterSignIn) {
    AddAccount("demo", "demo123456");
    CLoginWnd window;
    const HWND hwnd = window.Create(0, L"DerizIvareLoginWnd", 0x96C80000, 0);
    window.CenterWindow();
    const UINT result = RunModal(window, [&] {
        ASSERT_TRUE(WaitUntilShown(hwnd));
        ClickOn(window, L"EdtAccount");
        gtk_test::Xdotool({"type", "--delay", "20", "demo"});
        ClickOn(window, L"EdtPassword");
        gtk_test::Xdotool({"type", "--delay", "20", "demo123456"});
        auto* password = dynamic_cast<CEditUI*>(window.GetPaintManager().FindControl(L"EdtPassword"));
        ASSERT_TRUE(WaitFor([&] { return password->GetText() == L"demo123456"; }));
        ASSERT_TRUE(WaitUntilInked(window, L"EdtPassword"));
        KeepScreenshot(hwnd, "login.png");
        gtk_test::Xdotool({"key", "Return"});
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); })) << "not signed in";
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CUserModule::GetInstance()->GetUserInfo().account, "demo");
}

TEST_F(SignInGtkTest, PhoneDialogAsksForTheCodeAndCountsDown) {
    Service().Script("/loginServer/getMobileAuthCode", ServiceSuccess(Json::Value(Json::objectValue)));
    CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
    const HWND hwnd = dialog.Create(0, L"", UI_WNDSTYLE_DIALOG, 0);
    dialog.CenterWindow();
    const UINT result = RunModal(dialog, [&] {
        ASSERT_TRUE(WaitUntilShown(hwnd));
        ClickOn(dialog, L"EdtPhoneNumber");
        gtk_test::Xdotool({"type", "--delay", "20", "13912345678"});
        ClickOn(dialog, L"BtnGetCode");
        CControlUI* codeButton = dialog.GetPaintManager().FindControl(L"BtnGetCode");
        ASSERT_TRUE(WaitFor([&] { return codeButton->GetText() == L"60s"; }));
        ClickOn(dialog, L"EdtYzCode");
        KeepScreenshot(hwnd, "bindphone.png");
        ClickOn(dialog, L"BtnCancel");
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Service().RequestsTo("/loginServer/getMobileAuthCode").at(0).Pair("phone"), "13912345678");
}

// A plain web server for the agreement page (the embedded browser trusts only the system's authorities,
// not the fake service's test authority).
class AgreementSite {
public:
    AgreementSite() {
        server_.Get("/agreement", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                "body{font-family:'WenQuanYi Zen Hei';font-size:13px;color:#333;margin:16px 20px;}"
                "h1{font-size:16px;color:#2F7CF6;}</style></head><body>"
                "<h1>Pellar云盘用户协议</h1>"
                "<p>欢迎使用Pellar云盘。请在使用前仔细阅读本协议。</p>"
                "<p>一、你在云盘中保存的文件归你所有，我们只为提供服务而处理它们。</p>"
                "<p>二、请妥善保管你的账号和密码，不要与他人共用。</p>"
                "<p>三、请勿上传或分享违反法律法规的内容。</p></body></html>",
                "text/html; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~AgreementSite() {
        server_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(SignInGtkTest, AgreementDialogShowsThePageOnceItHasLoaded) {
    AgreementSite site;
    {
        CIniFile settings(GetServiceSettings()->sourceFile);
        ASSERT_TRUE(settings.Load());
        settings.SetValue(kServiceSettingsSection, kKeyWebDriveSite, site.Base());
        ASSERT_TRUE(settings.Save());
    }
    ResetServiceSettings();
    CAgreeProtoWnd dialog;
    const HWND hwnd = dialog.Create(0, L"", UI_WNDSTYLE_DIALOG, 0);
    dialog.CenterWindow();
    const UINT result = RunModal(dialog, [&] {
        ASSERT_TRUE(WaitUntilShown(hwnd));
        CControlUI* page = dialog.GetPaintManager().FindControl(L"ie");
        ASSERT_TRUE(WaitFor([&] { return page->IsVisible(); })) << "the agreement never loaded";
        ASSERT_TRUE(WaitUntilInked(dialog, L"ie")) << "the page was never drawn";
        KeepScreenshot(hwnd, "agreement.png");
        ClickOn(dialog, L"BtnOK");
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsAgreed());
    EXPECT_EQ(dialog.GetAgreementAddress(), Utf8ToWide(site.Base() + "/agreement"));
}

}  // namespace
}  // namespace client_gtk_test
