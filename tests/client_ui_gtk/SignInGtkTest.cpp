// The sign-in window and its phone and agreement dialogs as real windows: typed with xdotool, against
// the fake service and the real session. Their screenshots are docs/windows/login.png, bindphone.png
// and agreement.png.
#include <gtest/gtest.h>
#include <json/value.h>
#include <webkit2/webkit2.h>

#include "ClientGtkTest.h"
#include "Modules/UserModule.h"
#include "client/ui/login/LoginWnd.h"
#include "client/ui/phone/AgreeProtoWnd.h"
#include "client/ui/phone/BindPhoneWnd.h"
#include "common/ServiceSettings.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/ServiceReplies.h"

using namespace UiLib;

namespace client_gtk_test {
namespace {

class SignInGtkTest : public ClientGtkTest {};

TEST_F(SignInGtkTest, TypedAccountAndEnterSignIn) {
    // The account and password typed below.
    AddAccount("demo", "demo123456");
    CLoginWnd window;
    const HWND hwnd = window.Create(0, L"DerizIvareLoginWnd", 0x96C80000, 0);
    window.CenterWindow();
    // The lambda drives the window with real input while it runs modally; the window's end code
    // comes back as result.
    const UINT result = RunModal(window, [&] {
        ASSERT_TRUE(WaitUntilShown(hwnd));
        ClickOn(window, L"EdtAccount");
        gtk_test::Xdotool({"type", "--delay", "20", "demo"});
        ClickOn(window, L"EdtPassword");
        gtk_test::Xdotool({"type", "--delay", "20", "demo123456"});
        auto* password = dynamic_cast<CEditUI*>(window.GetPaintManager().FindControl(L"EdtPassword"));
        // xdotool types through the X server, so the test waits until the edit really holds the
        // whole password before the screenshot and Return.
        ASSERT_TRUE(WaitFor([&] { return password->GetText() == L"demo123456"; }));
        // Waits until the control is drawn on screen, so the screenshot shows the typed field.
        ASSERT_TRUE(WaitUntilInked(window, L"EdtPassword"));
        KeepScreenshot(hwnd, "login.png");
        gtk_test::Xdotool({"key", "Return"});
        // A successful sign-in closes the window; if the window stays, the sign-in failed.
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); })) << "not signed in";
    });
    EXPECT_EQ(result, IDOK);
    // The real session keeps the signed-in account after the window has gone.
    EXPECT_EQ(CUserModule::GetInstance()->GetUserInfo().account, "demo");
}

TEST_F(SignInGtkTest, PhoneDialogAsksForTheCodeAndCountsDown) {
    // An empty success reply to the code request, so the dialog starts its countdown.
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
        // The button's text turning to "60s" shows the countdown began after the request was
        // answered.
        ASSERT_TRUE(WaitFor([&] { return codeButton->GetText() == L"60s"; }));
        ClickOn(dialog, L"EdtYzCode");
        KeepScreenshot(hwnd, "bindphone.png");
        ClickOn(dialog, L"BtnCancel");
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDCANCEL);
    // The first recorded code request carries the typed number as its "phone" pair.
    EXPECT_EQ(Service().RequestsTo("/loginServer/getMobileAuthCode").at(0).Pair("phone"), "13912345678");
}

// The HTML the fake service serves as the agreement page.
constexpr char kAgreementPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
    "body{font-family:'WenQuanYi Zen Hei';font-size:13px;color:#333;margin:16px 20px;}"
    "h1{font-size:16px;color:#2F7CF6;}</style></head><body>"
    "<h1>Pellar云盘用户协议</h1>"
    "<p>欢迎使用Pellar云盘。请在使用前仔细阅读本协议。</p>"
    "<p>一、你在云盘中保存的文件归你所有，我们只为提供服务而处理它们。</p>"
    "<p>二、请妥善保管你的账号和密码，不要与他人共用。</p>"
    "<p>三、请勿上传或分享违反法律法规的内容。</p></body></html>";

// The embedded browser trusts only the system's authorities; the fake service's certificate is allowed
// for 127.0.0.1 as a user who accepted it would, so the page comes over HTTPS as the web drive site must.
void AllowServiceCertificateInBrowser(const FakeCloudService& service) {
    GError* error = nullptr;
    GTlsCertificate* certificate =
        g_tls_certificate_new_from_file(service.Certificates().certFile.c_str(), &error);
    // On failure the certificate is null and error holds the reason, which is printed.
    ASSERT_NE(certificate, nullptr) << error->message;
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_context_get_default(), certificate,
                                                      "127.0.0.1");
    g_object_unref(certificate);
}

TEST_F(SignInGtkTest, AgreementDialogShowsThePageOnceItHasLoaded) {
    AllowServiceCertificateInBrowser(Service());
    // The dialog's GET of /drive/agreement gets this page.
    Service().SetRoute("GET", "/drive/agreement", [](const RecordedRequest&) {
        ScriptedReply page;
        page.body = kAgreementPage;
        page.contentType = "text/html; charset=utf-8";
        return page;
    });
    CAgreeProtoWnd dialog;
    const HWND hwnd = dialog.Create(0, L"", UI_WNDSTYLE_DIALOG, 0);
    dialog.CenterWindow();
    const UINT result = RunModal(dialog, [&] {
        ASSERT_TRUE(WaitUntilShown(hwnd));
        CControlUI* page = dialog.GetPaintManager().FindControl(L"ie");
        // The page control must become visible, which the test name ties to the page having
        // loaded.
        ASSERT_TRUE(WaitFor([&] { return page->IsVisible(); })) << "the agreement never loaded";
        // Visible is not yet drawn; the screenshot waits for ink in the control.
        ASSERT_TRUE(WaitUntilInked(dialog, L"ie")) << "the page was never drawn";
        KeepScreenshot(hwnd, "agreement.png");
        ClickOn(dialog, L"BtnOK");
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsAgreed());
    // The address the dialog loaded is the web drive site from the service settings plus
    // "/agreement".
    EXPECT_EQ(dialog.GetAgreementAddress(), Utf8ToWide(GetServiceSettings()->webDriveSite + "/agreement"));
    // The page was fetched exactly once.
    EXPECT_EQ(Service().RequestsTo("/drive/agreement").size(), 1u);
}

}  // namespace
}  // namespace client_gtk_test
