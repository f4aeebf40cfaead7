#pragma once
// The service's check of a signed request: every pair but the last in ascending key order, the last pair
// "sign" = MD5 of the pairs (key=raw value, joined by "&") followed by the signing key.
#include <string>

#include "tests/support/FormPairs.h"

// True when the pairs carry a valid signature; otherwise false with the reason.
bool VerifySignedPairs(const FormPairs& pairs, const std::string& signingKey, std::string& problem);

// The text that is signed (exposed so tests can compare it with the body).
std::string SigningText(const FormPairs& pairsWithoutSign, const std::string& signingKey);
