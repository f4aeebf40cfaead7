// Pictures decoded from bytes that came from outside (avatars and thumbnails from the network, skin
// images): broken or oversized data gives a null image, quietly and without a giant allocation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <string>

#include "UiTestSupport.h"
#include "uilib/render/UiImage.h"

using namespace UiLib;

namespace {

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    AppendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                          static_cast<uInt>(body.size()))));
}

// A complete black-and-white PNG of the given size: one bit per pixel, so even a large picture is
// a few kilobytes of compressed zeros. Speckled pictures do not compress, so their data can be cut
// in the middle of the rows.
std::string BlackPng(std::uint32_t width, std::uint32_t height, bool speckled = false) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header +=
        std::string("\x01\x00\x00\x00\x00", 5);  // bit depth 1, greyscale, deflate, no filter, no interlace
    AppendChunk(png, "IHDR", header);
    size_t rowBytes = 1 + (width + 7) / 8;
    std::string rows(static_cast<size_t>(height) * rowBytes, '\0');
    std::uint32_t seed = 12345;
    for (size_t i = 0; speckled && i < rows.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        rows[i] = i % rowBytes == 0 ? '\0' : static_cast<char>(seed >> 24);  // filter byte, pixels
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 9);
    packed.resize(packedSize);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    return png;
}

class ImageDataTest : public ::testing::Test {
protected:
    // A decoder complaining through GLib's critical log fails the test instead of scrolling by.
    void SetUp() override {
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
