// The avatar download: which replies give a picture, and the bounds that keep it from holding anyone up.
#include "Modules/AvatarDownload.h"

#include <gtest/gtest.h>

#include "common/Image.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/AvatarRoutes.h"

namespace {

class AvatarDownloadTest : public ServiceTestBed {
protected:
    // Restores the default limits so a cap lowered by one test does not carry into the next.
    void TearDown() override {
        SetAvatarDownloadLimits(AvatarDownloadLimits());
        ServiceTestBed::TearDown();
    }
    std::string Address(const std::string& path) { return Service().BaseUrl() + path; }
};

// picture says whether the body is a bitmap file, expected whether a decoded avatar should come
// back.
struct ReplyCase {
    const char* name;
    int status;
    bool picture;
    bool expected;
};

// Lets gtest show a case by its name.
void PrintTo(const ReplyCase& test, std::ostream* out) {
    *out << test.name;
}

class AvatarReplies : public AvatarDownloadTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(AvatarReplies, DecodeOnlyASuccessfulPicture) {
    const ReplyCase& test = GetParam();
    ScriptedReply reply =
        ScriptedReply::Status(test.status, test.picture ? MakeBitmapFile(2, 2, 0xFF0000) : "text");
    Service().Script("/avatar/a.bmp", reply);
    const auto avatar = DownloadAvatar(Address("/avatar/a.bmp"), nullptr);
    EXPECT_EQ(avatar != nullptr, test.expected);
    if (avatar) {
        // The 0xFF0000 pixel is read back with 0xFF added in the top byte, giving 0xFFFF0000.
        EXPECT_EQ(avatar->Pixel(1, 1), 0xFFFF0000u);
    }
    EXPECT_EQ(Service().RequestsTo("/avatar/a.bmp").size(), 1u) << "one attempt";
}

// 200 and 300 are accepted, 301 and 404 are not, and a 200 whose body is not a picture gives
// nothing; each case expects exactly one request.
INSTANTIATE_TEST_SUITE_P(
    Statuses, AvatarReplies,
    ::testing::Values(ReplyCase{"Ok", 200, true, true}, ReplyCase{"Status300", 300, true, true},
                      ReplyCase{"Status301", 301, true, false}, ReplyCase{"NotFound", 404, true, false},
                      ReplyCase{"NoPicture", 200, false, false}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(AvatarDownloadTest, AnEmptyAddressAsksNothing) {
    EXPECT_EQ(DownloadAvatar("", nullptr), nullptr);
    EXPECT_TRUE(Service().Requests().empty());
}

TEST_F(AvatarDownloadTest, APictureAboveTheCapIsRefused) {
    AvatarDownloadLimits limits;
    limits.maxBytes = 64 * 1024;
    // 64 KiB lies between the two files, about 30 KiB and 120 KiB, so only the small one fits.
    SetAvatarDownloadLimits(limits);
    AddAvatarRoute(Service(), "/avatar/small.bmp", MakeBitmapFile(100, 100, 0x00FF00));  // about 30 KiB
    AddAvatarRoute(Service(), "/avatar/big.bmp", MakeBitmapFile(200, 200, 0x00FF00));    // about 120 KiB
    EXPECT_NE(DownloadAvatar(Address("/avatar/small.bmp"), nullptr), nullptr);
    EXPECT_EQ(DownloadAvatar(Address("/avatar/big.bmp"), nullptr), nullptr);
}

TEST_F(AvatarDownloadTest, OnlyWebAddressesAreFetched) {
    // A file address is refused and gives nullptr.
    EXPECT_EQ(DownloadAvatar("file:///etc/passwd", nullptr), nullptr);
}

TEST_F(AvatarDownloadTest, ARaisedAbortFlagEndsTheTransfer) {
    AddStalledAvatarRoute(Service(), "/avatar/stalled");
    // Raised before the call; the route stalls, so only the flag can end the download.
    const std::atomic<bool> abort{true};
    EXPECT_EQ(DownloadAvatar(Address("/avatar/stalled"), &abort), nullptr);
}

}  // namespace
