#pragma once
// Pictures decoded from memory (PNG, JPEG, GIF, BMP and the other formats that gdk-pixbuf reads): the
// avatar, thumbnails and icons downloaded from the service.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture: rows top-down, one 32-bit pixel per point, alpha in the top byte and the colours
// premultiplied by it (the layout of a Cairo ARGB32 surface with a stride of width * 4).
class Image {
public:
    Image(int width, int height) : m_width(width), m_height(height), m_pixels(PixelCount(width, height), 0) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t Pixel(int x, int y) const { return m_pixels[Index(x, y)]; }
    void SetPixel(int x, int y, std::uint32_t argb) { m_pixels[Index(x, y)] = argb; }
    const std::uint32_t* Data() const { return m_pixels.data(); }
    std::uint32_t* Data() { return m_pixels.data(); }

private:
    static std::size_t PixelCount(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

// Decodes the bytes; the first frame of an animation. Null when the bytes are no picture that can be read.
std::unique_ptr<Image> LoadImageFromMemory(std::size_t length, const void* data);
