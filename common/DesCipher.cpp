/*
 * Encrypts and decrypts text with single DES in ECB mode through Crypto++ pipelines. The key text
 * is cut or zero-filled to 8 bytes, one cipher pass adds or checks PKCS #7 padding, and Base64 on
 * one line wraps the ciphertext. The two public functions catch every exception the pipelines
 * throw and answer with empty text.
 */
#include "common/DesCipher.h"

#include <cryptopp/base64.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <algorithm>
#include <array>
#include <exception>

namespace {

using DesKey = std::array<CryptoPP::byte, CryptoPP::DES::DEFAULT_KEYLENGTH>;

// A key text "abc" gives the bytes a, b, c and five zero bytes; a 12-byte key text loses its last
// 4 bytes.
DesKey KeyFromText(const std::string& keyText) {
    DesKey key{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    return key;
}

// Runs the bytes through the cipher with PKCS #7 padding added (encryption) or checked and removed
// (decryption).
std::string ApplyCipher(CryptoPP::StreamTransformation& cipher, const std::string& input) {
    std::string output;
    // With pumpAll true the constructor runs the whole input through at once, and the source
    // deletes the filter and sink it was given. On decryption a wrong key, a length that is not a
    // multiple of 8 or damaged bytes throw here.
    CryptoPP::StringSource source(
        input, true,
        new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(output),
                                                 CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
    return output;
}

std::string EncodeBase64OnOneLine(const std::string& bytes) {
    std::string text;
    // The encoder would otherwise break its output into lines, and the settings file refuses
    // values that hold line breaks.
    const bool insertLineBreaks = false;
    CryptoPP::StringSource source(
        bytes, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), insertLineBreaks));
    return text;
}

std::string DecodeBase64(const std::string& text) {
    std::string bytes;
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
    return bytes;
}

}  // namespace

std::string DesEncrypt(std::string plainText, std::string keyText) {
    try {
        DesKey key = KeyFromText(keyText);
        CryptoPP::ECB_Mode<CryptoPP::DES>::Encryption encryption(key.data(), key.size());
        // A 5-byte text becomes one 8-byte block, or 12 Base64 characters; an 8-byte text gets a
        // whole block of padding, so 16 bytes, or 24 characters.
        return EncodeBase64OnOneLine(ApplyCipher(encryption, plainText));
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string DesDecrypt(std::string base64Text, std::string keyText) {
    try {
        DesKey key = KeyFromText(keyText);
        CryptoPP::ECB_Mode<CryptoPP::DES>::Decryption decryption(key.data(), key.size());
        // Decoding runs first, so text that is not Base64 reaches the cipher only as whatever
        // bytes the decoder kept.
        return ApplyCipher(decryption, DecodeBase64(base64Text));
    } catch (const std::exception&) {
        return std::string();
    }
}
