// Pictures decoded from bytes that came from outside (avatars and thumbnails from the network, skin
// images): broken or oversized data gives a null image, quietly and without a giant allocation.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <string>

#include "UiTestSupport.h"
#include "tests/support/TestPictures.h"
#include "uilib/render/UiImage.h"

using namespace UiLib;

namespace {

using testsupport::BlackPng;

// Every test in this fixture, and in ImageDataRefusedTest, which derives from it, runs with GLib's
// critical messages made fatal, so a decoder that logs one aborts the run instead of passing.
class ImageDataTest : public ::testing::Test {
protected:
    // A decoder complaining through GLib's critical log fails the test instead of scrolling by.
    void SetUp() override {
        // g_log_set_always_fatal changes a process-wide mask and returns the one it replaced;
        // keeping that value lets TearDown put it back, so tests that follow are not aborted by
        // the same messages.
        previous_ =
            g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
    }
    void TearDown() override { g_log_set_always_fatal(previous_); }

private:
    GLogLevelFlags previous_{};
};

TEST_F(ImageDataTest, ASmallPictureLoads) {
    std::string png = BlackPng(40, 30);
    UiImage image = UiImage::LoadMemory(png.data(), png.size());
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.Width(), 40);
    EXPECT_EQ(image.Height(), 30);
    EXPECT_EQ(image.PixelAt(5, 5), 0xFF000000u);
}

TEST_F(ImageDataTest, CompletePicturesOfTheUsualFormatsLoad) {
    // One 40 x 30 picture without alpha is encoded by gdk-pixbuf's own savers in each format and
    // then decoded back; each buffer is freed before the assertions, which can return from the
    // test.
    GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 40, 30);
    gdk_pixbuf_fill(picture, 0x336699FF);
    for (const char* format : {"jpeg", "bmp", "ico", "png"}) {
        gchar* bytes = nullptr;
        gsize size = 0;
        ASSERT_TRUE(gdk_pixbuf_save_to_buffer(picture, &bytes, &size, format, nullptr, nullptr)) << format;
        UiImage image = UiImage::LoadMemory(bytes, size);
        g_free(bytes);
        ASSERT_FALSE(image.IsNull()) << format;
        EXPECT_EQ(image.Width(), 40) << format;
        EXPECT_EQ(image.Height(), 30) << format;
    }
    g_object_unref(picture);
    gchar* gif = nullptr;
    gsize gifSize = 0;
    // The GIF comes from a file because gdk-pixbuf cannot save that format.
    ASSERT_TRUE(g_file_get_contents(UILIB_TEST_SKINS "/res/busy.gif", &gif, &gifSize, nullptr));
    EXPECT_EQ(UiImage::LoadMemory(gif, gifSize).Width(), 20);
    g_free(gif);
}

struct BadData {
    const char* label;
    std::string bytes;
};

void PrintTo(const BadData& data, std::ostream* os) {
    *os << data.label;
}

class ImageDataRefusedTest : public ImageDataTest, public ::testing::WithParamInterface<BadData> {};

TEST_P(ImageDataRefusedTest, GivesANullImage) {
    const std::string& bytes = GetParam().bytes;
    EXPECT_TRUE(UiImage::LoadMemory(bytes.data(), bytes.size()).IsNull());
}

// The cases are bytes that are no picture, PNGs cut short after their header or partway through
// their rows, and well-formed PNGs too large to show; the 9000 x 1 and 1 x 9000 pictures hold only
// 9000 pixels against the 25,000,000 of 5000 x 5000, so their refusal cannot rest on a pixel count
// alone.
INSTANTIATE_TEST_SUITE_P(
    Data, ImageDataRefusedTest,
    ::testing::Values(BadData{"NotAPicture", "<html>502 Bad Gateway</html>"},
                      BadData{"PngCutInTheMiddleOfItsRows", BlackPng(400, 30, true).substr(0, 33 + 8 + 800)},
                      BadData{"PngHeaderOnly", BlackPng(40, 30).substr(0, 33)},
                      BadData{"WiderThanAnyPictureShown", BlackPng(9000, 1)},
                      BadData{"TallerThanAnyPictureShown", BlackPng(1, 9000)},
                      BadData{"MorePixelsThanAnyPictureShown", BlackPng(5000, 5000)}),
    [](const ::testing::TestParamInfo<BadData>& info) { return std::string(info.param.label); });

}  // namespace
