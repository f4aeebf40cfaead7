#pragma once
// DES encryption of short texts for the settings file: single DES in ECB mode, PKCS #7 padding, the
// ciphertext carried as Base64 on one line. The key is the first 8 bytes of the key text, padded with
// zero bytes when shorter. Both functions return empty text on any cipher failure and never throw.
#include <string>

std::string DesEncrypt(std::string plainText, std::string keyText);
std::string DesDecrypt(std::string base64Text, std::string keyText);
