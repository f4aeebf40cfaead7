/*
 * Decodes form bodies: the body is split on "&", each part on its first "=", and both sides are
 * percent-decoded, with repeated keys and order kept. FormValue then takes the first match.
 */
#include "tests/support/FormPairs.h"

#include <cctype>

namespace {

int HexValue(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // Any character that is not a hex digit gives -1, which PercentDecode treats as no escape.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

FormPairs DecodeFormBody(const std::string& body) {
    FormPairs pairs;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string part = body.substr(start, end - start);
        // Empty parts, as in "a=1&&b=2" or a trailing "&", are skipped; a part without "=" gets an
        // empty value, and "k=a=b" gives the value "a=b".
        if (!part.empty()) {
            const size_t equals = part.find('=');
            if (equals == std::string::npos) {
                pairs.emplace_back(PercentDecode(part), std::string());
            } else {
                pairs.emplace_back(PercentDecode(part.substr(0, equals)),
                                   PercentDecode(part.substr(equals + 1)));
            }
        }
        start = end + 1;
    }
    return pairs;
}

std::string FormValue(const FormPairs& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs) {
        if (name == key) {
            return value;
        }
    }
    return std::string();
}
