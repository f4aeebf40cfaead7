/*
 * Checks the MD5 helpers. GetMD5String is checked against the RFC 1321 test strings and against
 * text with embedded NUL bytes. GetFileMD5 is compared with GetMD5String for files whose sizes sit
 * on either side of 64-byte block edges and mebibyte sizes. Files that cannot be opened or read
 * must give empty text instead of a digest.
 */
#include "common/Md5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

TEST(GetMD5String, MatchesTheRfc1321TestSuite) {
    struct Case {
        std::string text;
        std::string digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMD5String(c.text), c.digest) << c.text;
    }
}

TEST(GetMD5String, HashesEmbeddedNulBytes) {
    // The string is built with an explicit length of 3, so the NUL and 'b' are hashed too.
    // Stopping at the NUL would give the digest of "a".
    EXPECT_NE(GetMD5String(std::string("a\0b", 3)), GetMD5String("a"));
    EXPECT_EQ(GetMD5String(std::string("a\0b", 3)).size(), 32u);
}

// Bytes that differ at every position, so a dropped or repeated block changes the digest.
std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Keeps the top byte of a running multiply-and-xor state for each position, so the bytes are
    // fixed for a given size and need no random source.
    std::uint32_t state = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 16777619u ^ static_cast<std::uint32_t>(i);
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(GetFileMD5, AgreesWithTheStringDigestAroundBlockBoundaries) {
    TempFolder temp;
    // 55 bytes still pad into one block, while 56 bytes need a second one: the 0x80 marker plus
    // the 8-byte length gives 56+1+8 = 65. 63, 64 and 65 straddle one block, and the 1048576 group
    // straddles one mebibyte.
    const std::size_t sizes[] = {0,
                                 1,
                                 55,
                                 56,
                                 63,
                                 64,
                                 65,
                                 127,
                                 1023,
                                 1024,
                                 1025,
                                 4096,
                                 65536,
                                 1048575,
                                 1048576,
                                 1048577,
                                 3 * 1048576 + 7};
    for (std::size_t size : sizes) {
        std::string bytes = PatternBytes(size);
        std::string path = temp.WriteFile("file-" + std::to_string(size), bytes);
        EXPECT_EQ(GetFileMD5(path), GetMD5String(bytes)) << size << " bytes";
    }
    // The loop only shows that the two functions agree, so one file is also checked against a
    // digest from the test suite above.
    EXPECT_EQ(GetFileMD5(temp.WriteFile("abc", "abc")), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(GetFileMD5, UnreadableInputGivesEmptyText) {
    TempFolder temp;
    EXPECT_EQ(GetFileMD5(temp / "missing"), "");
    // An empty path counts as unreadable as well.
    EXPECT_EQ(GetFileMD5(""), "");
    // A folder opens but every read fails: the digest of no bytes would be a wrong answer.
    EXPECT_EQ(GetFileMD5(temp.Path()), "");
}

TEST(GetFileMD5, ReadErrorInTheMiddleGivesEmptyText) {
    // /proc/self/mem opens for reading, but reading at offset 0 (unmapped) fails with EIO.
    EXPECT_EQ(GetFileMD5("/proc/self/mem"), "");
}

}  // namespace
