/*
 * Builds the text that is signed and checks a pair list the way the service does.
 */
#include "tests/support/SignatureCheck.h"

#include "common/Md5.h"

std::string SigningText(const FormPairs& pairsWithoutSign, const std::string& signingKey) {
    std::string text;
    for (const auto& [key, value] : pairsWithoutSign) {
        if (!text.empty()) {
            text += '&';
        }
        text += key + "=" + value;
    }
    return text + signingKey;
}

bool VerifySignedPairs(const FormPairs& pairs, const std::string& signingKey, std::string& problem) {
    // An empty list fails here, and a list of only "sign" passes with an empty signed part, whose
    // text is the key alone.
    if (pairs.empty() || pairs.back().first != "sign") {
        problem = "the last pair is not \"sign\"";
        return false;
    }
    const FormPairs signedPairs(pairs.begin(), pairs.end() - 1);
    for (size_t i = 1; i < signedPairs.size(); ++i) {
        // A strict comparison, so a repeated key fails as well.
        if (!(signedPairs[i - 1].first < signedPairs[i].first)) {
            problem = "keys not in ascending order at \"" + signedPairs[i].first + "\"";
            return false;
        }
    }
    // With pairs a=1, b=2 and key K, the MD5 covers "a=1&b=2K".
    if (GetMD5String(SigningText(signedPairs, signingKey)) != pairs.back().second) {
        problem = "signature does not match";
        return false;
    }
    problem.clear();
    return true;
}
