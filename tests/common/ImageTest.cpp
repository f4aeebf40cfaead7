/*
 * Feeds pictures to LoadImageFromMemory: PNG, BMP and JPEG that gdk-pixbuf encodes, plus a
 * hand-written GIF. Each pixel comes back as one 32-bit value, with alpha in the top byte followed
 * by premultiplied red, green and blue. Damaged, empty or oversized input must give null.
 */
#include "common/Image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestPictures.h"

namespace {

// A 3 x 2 RGBA picture: opaque red, green, blue; half-transparent white, fully transparent red, opaque
// grey.
GdkPixbuf* MakeTestPixbuf() {
    // Has alpha, 8 bits per channel, 3 wide and 2 high.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 3, 2);
    const guchar rgba[2][3][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                  {{255, 255, 255, 128}, {255, 0, 0, 0}, {100, 100, 100, 255}}};
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Rows may be padded, so each row starts at a multiple of the rowstride, not of width times
    // four.
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            std::copy(rgba[y][x], rgba[y][x] + 4, pixels + y * stride + x * 4);
        }
    }
    return pixbuf;
}

std::string Encode(GdkPixbuf* pixbuf, const char* type) {
    gchar* buffer = nullptr;
    gsize size = 0;
    // gdk-pixbuf allocates the buffer; its bytes are copied into the string, and the buffer is
    // then freed with g_free.
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr)) << type;
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

std::unique_ptr<Image> Load(const std::string& bytes) {
    return LoadImageFromMemory(bytes.size(), bytes.data());
}

TEST(LoadImageFromMemory, PngKeepsAlphaAndPremultipliesColours) {
    GdkPixbuf* pixbuf = MakeTestPixbuf();
    std::unique_ptr<Image> image = Load(Encode(pixbuf, "png"));
    g_object_unref(pixbuf);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 3);
    ASSERT_EQ(image->Height(), 2);
    EXPECT_EQ(image->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->Pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(image->Pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(image->Pixel(0, 1), 0x80808080u) << "white at alpha 128 premultiplies to 128";
    // At alpha 0, premultiplying turns every channel to zero, so the red disappears completely.
    EXPECT_EQ(image->Pixel(1, 1), 0x00000000u);
    // 100 is 0x64, so opaque grey reads as 0xFF646464.
    EXPECT_EQ(image->Pixel(2, 1), 0xFF646464u);
}

TEST(LoadImageFromMemory, BmpIsOpaque) {
    GdkPixbuf* pixbuf = MakeTestPixbuf();
    std::unique_ptr<Image> image = Load(Encode(pixbuf, "bmp"));
    g_object_unref(pixbuf);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 3);
    // Only pixels that were opaque in the source are compared.
    EXPECT_EQ(image->Pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(image->Pixel(2, 1), 0xFF646464u);
}

TEST(LoadImageFromMemory, JpegDecodesCloseToTheColours) {
    GdkPixbuf* solid = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
    // The value is read as RGBA: red 0x30, green 0x60, blue 0xC0; the alpha byte is unused because
    // this pixbuf has none.
    gdk_pixbuf_fill(solid, 0x3060C0FF);
    std::unique_ptr<Image> image = Load(Encode(solid, "jpeg"));
    g_object_unref(solid);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 16);
    std::uint32_t pixel = image->Pixel(8, 8);
    EXPECT_EQ(pixel >> 24, 0xFFu);
    // JPEG is lossy, so each channel may be off by up to 6.
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x30, 6);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x60, 6);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0xC0, 6);
}

TEST(LoadImageFromMemory, GifGivesItsPaletteColour) {
    // 1 x 1 GIF89a, palette red and blue, the pixel is palette entry 1.
    const unsigned char gif[] = {'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0,    0, 0,  0,
                                 0xFF, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x4C, 0x01, 0, ';'};
    std::unique_ptr<Image> image = LoadImageFromMemory(sizeof(gif), gif);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 1);
    // The pixel comes back as opaque blue.
    EXPECT_EQ(image->Pixel(0, 0), 0xFF0000FFu);
}

TEST(LoadImageFromMemory, DamagedOrEmptyBytesGiveNull) {
    GdkPixbuf* pixbuf = MakeTestPixbuf();
    std::string png = Encode(pixbuf, "png");
    g_object_unref(pixbuf);
    EXPECT_EQ(Load("not a picture at all"), nullptr);
    // Half of a valid PNG is refused instead of being returned with rows missing.
    EXPECT_EQ(Load(png.substr(0, png.size() / 2)), nullptr);
    // A zero size with real data and a nonzero size with no data are both refused.
    EXPECT_EQ(LoadImageFromMemory(0, png.data()), nullptr);
    EXPECT_EQ(LoadImageFromMemory(10, nullptr), nullptr);
}

// Avatars come from the network: a few kilobytes must not claim gigabytes or half a picture.
TEST(LoadImageFromMemory, PicturesTooLargeToShowOrCutInTheirRowsGiveNull) {
    using testsupport::BlackPng;
    ASSERT_NE(Load(BlackPng(8192, 16)), nullptr) << "the largest side still shown";
    EXPECT_EQ(Load(BlackPng(9000, 1)), nullptr);
    EXPECT_EQ(Load(BlackPng(1, 9000)), nullptr);
    // Each side of 5000 is under 8192, yet the picture is refused, so the total number of pixels
    // is limited as well as each side.
    EXPECT_EQ(Load(BlackPng(5000, 5000)), nullptr);
    // Cut after 841 bytes, this 400 x 30 picture lacks rows, and the loader returns null instead
    // of half a picture.
    EXPECT_EQ(Load(BlackPng(400, 30, true).substr(0, 33 + 8 + 800)), nullptr);
}

}  // namespace
