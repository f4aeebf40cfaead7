#pragma once
// Pictures built in memory for the decoding tests: PNG data of any claimed size that stays small.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace testsupport {

inline void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

inline void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    AppendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                          static_cast<uInt>(body.size()))));
}

// A complete black-and-white PNG of the given size: one bit per pixel, so even a large picture is
// a few kilobytes of compressed zeros. Speckled pictures do not compress, so their data can be cut
// in the middle of the rows.
inline std::string BlackPng(std::uint32_t width, std::uint32_t height, bool speckled = false) {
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

}  // namespace testsupport
