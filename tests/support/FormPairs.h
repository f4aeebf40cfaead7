#pragma once
// Form bodies as the service reads them: "key=value" pairs joined by "&", each part percent-decoded
// ("+" is a blank). Order and repeated keys are kept.
#include <string>
#include <utility>
#include <vector>

using FormPairs = std::vector<std::pair<std::string, std::string>>;

std::string PercentDecode(const std::string& text);
FormPairs DecodeFormBody(const std::string& body);

// The value of the first pair with the key; empty when there is none.
std::string FormValue(const FormPairs& pairs, const std::string& key);
