#pragma once
// A zip archive built in memory for the toolkit tests: one file, stored (not compressed). The
// central directory can claim another unpacked size than the real one.
#include <cstdint>
#include <optional>
#include <string>

namespace uilib_test {

inline std::string StoredZip(const std::string& name, const std::string& content,
                             std::optional<std::uint32_t> claimedSize = std::nullopt) {
    std::string zip;
    auto put16 = [&](std::uint16_t v) {
        zip.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)});
    };
    auto put32 = [&](std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v & 0xFFFF));
        put16(static_cast<std::uint16_t>(v >> 16));
    };
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char ch : content) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    crc = ~crc;
    auto size = static_cast<std::uint32_t>(content.size());
    // With a claimed size, general flag 3 says the sizes come after the data, so only the central
    // directory's sizes count.
    std::uint16_t flags = claimedSize ? 8 : 0;
    put32(0x04034b50);
    put16(10), put16(flags), put16(0), put16(0), put16(0), put32(crc);
    put32(size), put32(size);
    put16(static_cast<std::uint16_t>(name.size())), put16(0);
    zip += name + content;
    auto central = static_cast<std::uint32_t>(zip.size());
    put32(0x02014b50);
    put16(20), put16(10), put16(flags), put16(0), put16(0), put16(0), put32(crc);
    put32(size), put32(claimedSize.value_or(size));
    put16(static_cast<std::uint16_t>(name.size())), put16(0), put16(0), put16(0), put16(0), put32(0),
        put32(0);
    zip += name;
    auto centralSize = static_cast<std::uint32_t>(zip.size()) - central;
    put32(0x06054b50);
    put16(0), put16(0), put16(1), put16(1), put32(centralSize), put32(central), put16(0);
    return zip;
}

}  // namespace uilib_test
