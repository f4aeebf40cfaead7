/*
 * Checks that DesEncrypt and DesDecrypt turn text and a key into one-line base64 and back. The
 * cases cover pinned answers, whole-block lengths and how the key is cut or padded to eight bytes.
 * They also check that damaged input decrypts to an empty string instead of throwing.
 */
#include "common/DesCipher.h"

#include <gtest/gtest.h>

namespace {

// Pinned vectors: the settings file holds these texts, so they must never change. They agree with
// `openssl enc -des-ecb` run on the same key and bytes.
TEST(DesCipher, KnownAnswerVectorsStayFixed) {
    struct Case {
        std::string plain, key, cipher;
    };
    const Case cases[] = {
        {"user@example.com", "ABCDEF123456", "FhYvg6WBsJA4ixdeRSeXh6L4DivoIe0A"},
        {"", "ABCDEF123456", "ovgOK+gh7QA="},
        {"pass word 7", "00E04C6801A2", "ECIsTYuxKeYjqXhXc9RMsQ=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesEncrypt(c.plain, c.key), c.cipher) << c.plain;
        EXPECT_EQ(DesDecrypt(c.cipher, c.key), c.plain) << c.cipher;
    }
}

TEST(DesCipher, ClassicDesVectorIsTheFirstBlock) {
    // FIPS 46 worked example: key 133457799BBCDFF1, plain 0123456789ABCDEF, cipher 85E813540F0AB405.
    const std::string key("\x13\x34\x57\x79\x9B\xBC\xDF\xF1", 8);
    const std::string plain("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8);
    std::string base64 = DesEncrypt(plain, key);
    // Eight plain bytes give two cipher blocks, 16 bytes, which base64 writes as 24 characters; a
    // padding block follows the block under test.
    ASSERT_EQ(base64.size(), 24u);
    // Ten base64 characters carry 60 bits, the most that lie wholly inside the first eight-byte
    // block, so only that block is compared.
    EXPECT_EQ(base64.substr(0, 10), "hegTVA8KtA") << "the first 60 bits of 85E813540F0AB405";
}

TEST(DesCipher, LengthFollowsWholeBlocksOnOneLine) {
    // Seven bytes pad to one 8-byte block, written as 12 characters; eight bytes need a second
    // block, so 16 bytes become 24 characters.
    EXPECT_EQ(DesEncrypt("1234567", "key").size(), 12u);
    EXPECT_EQ(DesEncrypt("12345678", "key").size(), 24u);
    std::string longText(400, 'x');
    std::string cipher = DesEncrypt(longText, "key");
    // 400 bytes pad to 408 cipher bytes, which become 544 characters; a line-wrapping encoder
    // would break that length into several lines.
    EXPECT_EQ(cipher.find('\n'), std::string::npos);
    EXPECT_EQ(DesDecrypt(cipher, "key"), longText);
}

TEST(DesCipher, KeyIsTheFirstEightBytesPaddedWithZeros) {
    // Only the first eight key bytes count, and a shorter key acts as if it were filled up with
    // zero bytes.
    EXPECT_EQ(DesEncrypt("text", "ABCDEFGH"), DesEncrypt("text", "ABCDEFGHIJKL"));
    EXPECT_EQ(DesEncrypt("text", "abc"), DesEncrypt("text", std::string("abc\0\0\0\0\0", 8)));
    EXPECT_EQ(DesEncrypt("text", ""), DesEncrypt("text", std::string(8, '\0')));
}

TEST(DesCipher, WrongKeyOrDamagedTextNeverThrows) {
    const std::string cipher = DesEncrypt("secret password", "ABCDEF123456");
    std::string decrypted;
    // A wrong key may pass the padding check by chance, so this asks only for no exception and a
    // different text, not an empty one.
    EXPECT_NO_THROW(decrypted = DesDecrypt(cipher, "0123456789AB"));
    EXPECT_NE(decrypted, "secret password");
    // Each entry fails as follows: empty, only letters outside the alphabet, an incomplete group,
    // a pinned text missing its padding, extra letters after the padding, or one block that this
    // key does not decrypt to valid padding.
    const std::string bad[] = {"", "!!!!", "abc", "ovgOK+gh7Q", "ovgOK+gh7QA=ovg", "AAAAAAAAAAA="};
    for (const std::string& text : bad) {
        EXPECT_EQ(DesDecrypt(text, "ABCDEF123456"), "") << text;
    }
}

TEST(DesCipher, DecoderSkipsCharactersOutsideTheAlphabet) {
    // The line break and the blank are dropped before decoding, so this is the first pinned cipher
    // text split across a line.
    EXPECT_EQ(DesDecrypt("FhYvg6WBsJA4\nixdeRSeX h6L4DivoIe0A", "ABCDEF123456"), "user@example.com");
}

}  // namespace
