/*
 * Builds an uncompressed 24-bit BMP in memory and installs GET routes that either answer such
 * bytes as image/bmp or hold their reply back for an hour. The stalled route stands for a host
 * that never answers within any client timeout.
 */
#include "tests/support/routes/AvatarRoutes.h"

#include <chrono>

#include "tests/support/FakeCloudService.h"

namespace {

// Writes the low `bytes` bytes of value, least significant first. With bytes 3 the top byte is
// dropped.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

std::string MakeBitmapFile(int width, int height, std::uint32_t rgb) {
    // Rows are padded to a multiple of 4 bytes: width 32 gives 96 bytes, and width 5 gives 15,
    // rounded up to 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::string file = "BM";
    PutLittleEndian(file, 54 + pixelBytes, 4);  // file size
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 54, 4);  // offset of the pixels
    PutLittleEndian(file, 40, 4);  // information header
    PutLittleEndian(file, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(file, 1, 2);   // planes
    PutLittleEndian(file, 24, 2);  // bits per pixel
    PutLittleEndian(file, 0, 4);   // no compression
    PutLittleEndian(file, pixelBytes, 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 0, 4);
    std::string row;
    for (int x = 0; x < width; ++x) {
        // Little-endian order of 0xRRGGBB puts blue first, the pixel order BMP stores; 0x3366CC
        // writes CC, 66, 33.
        PutLittleEndian(row, rgb, 3);  // blue, green, red
    }
    // Pads the row with zero bytes up to rowBytes, so every row in the file has the padded length.
    row.resize(rowBytes, '\0');
    for (int y = 0; y < height; ++y) {
        file += row;
    }
    return file;
}

void AddAvatarRoute(FakeCloudService& service, const std::string& path, const std::string& bytes) {
    // bytes is copied into the lambda, so the caller's string need not outlive the route.
    service.SetRoute("GET", path, [bytes](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::Status(200, bytes);
        reply.contentType = "image/bmp";
        return reply;
    });
}

void AddStalledAvatarRoute(FakeCloudService& service, const std::string& path) {
    service.SetRoute("GET", path, [](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::Status(200, "never sent in time");
        reply.delay = std::chrono::hours(1);  // cut short when the service stops
        return reply;
    });
}
