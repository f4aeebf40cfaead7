// Two message boxes as real windows, answered with real clicks: the delete question and the share
// result with its copy button. Their screenshots are docs/windows/msgbox-delete.png and
// msgbox-share.png.
#include <gtest/gtest.h>

#include "ClientGtkTest.h"
#include "client/ui/msgbox/MsgWnd.h"

using namespace UiLib;

namespace client_gtk_test {
namespace {

class MsgWndGtkTest : public ClientGtkTest {
protected:
    // Shows the box; `act` gets it once the X server shows it.
    int Show(const std::wstring& skin, const std::string& first, const std::string& second, int mode,
             const std::function<void(CMsgWnd&)>& act) {
        PostTask([this, act] {
            CMsgWnd* box = LastWindowOf<CMsgWnd>();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(WaitUntilShown(box->GetHWND()));
            act(*box);
        });
        return ShowMsgWnd(skin, first, second, mode, 0);
    }
};

TEST_F(MsgWndGtkTest, DeleteQuestionAnswersYes) {
    const int result = Show(L"MWDeleteFile.xml", "", "", 0, [&](CMsgWnd& box) {
        KeepScreenshot(box.GetHWND(), "msgbox-delete.png");
        ClickOn(box, L"BtnYES");
    });
    EXPECT_EQ(result, IDYES);
}

TEST_F(MsgWndGtkTest, ShareResultCopiesTheLinkAndCloses) {
    const std::string link = "https://share.example/s/3kX9pQ";
    const int result = Show(L"ShareUrlResultWnd.xml", "年度报告.pdf", link, 1, [&](CMsgWnd& box) {
        ASSERT_TRUE(WaitUntilInked(box, L"TxShareFilename"));
        KeepScreenshot(box.GetHWND(), "msgbox-share.png");
        ClickOn(box, L"BtnCopyShareUrl");
        ASSERT_TRUE(WaitFor([&] { return GetClipboardText() == Utf8ToWide(link); }));
        EXPECT_TRUE(::IsWindow(box.GetHWND())) << "the box stays open after the copy";
        ClickOn(box, L"BtnCloseDlg");
    });
    EXPECT_EQ(result, IDOK);
}

}  // namespace
}  // namespace client_gtk_test
