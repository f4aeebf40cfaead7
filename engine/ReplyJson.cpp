/*
 * Wraps a JsonCpp CharReader with a nesting limit, and provides member readers that check a
 * value's type before converting it. Each reader treats a missing or null member as its fallback.
 * A type mismatch returns false and leaves out unchanged.
 */
#include "engine/ReplyJson.h"

#include <memory>

#include "platform/TextEncoding.h"

ReplyParse ParseReplyObject(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    // With a stack limit, the reader throws once the nesting goes deeper than 32; the catch below
    // turns that into kNotJson.
    builder["stackLimit"] = kReplyJsonDepthLimit;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        parsed = false;  // nesting beyond the limit
    }
    if (!parsed) {
        return ReplyParse::kNotJson;
    }
    // "{}", arrays and scalars give kNotObject; root still holds whatever was parsed.
    return root.isObject() && !root.empty() ? ReplyParse::kOk : ReplyParse::kNotObject;
}

bool ReadIntMember(const Json::Value& object, const char* key, int fallback, int& out) {
    // find takes an explicit end pointer and returns null for an absent key.
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || member->isNull()) {
        out = fallback;
        return true;
    }
    // JsonCpp's isInt also accepts a whole-valued double that lies within int range.
    if (!member->isInt()) {
        return false;
    }
    out = member->asInt();
    return true;
}

bool ReadUInt64Member(const Json::Value& object, const char* key, std::uint64_t& out) {
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || member->isNull()) {
        out = 0;
        return true;
    }
    // isUInt64 covers non-negative integers and whole-valued doubles in range.
    if (member->isUInt64()) {
        out = member->asUInt64();
        return true;
    }
    // What is left is a fractional double: 1500.7 gives 1500, negatives fail, and the 2^64 bound
    // keeps the cast in range.
    if (member->isDouble() && member->asDouble() >= 0 && member->asDouble() < 18446744073709551616.0) {
        out = static_cast<std::uint64_t>(member->asDouble());
        return true;
    }
    return false;
}

bool ReadTextMember(const Json::Value& object, const char* key, std::string& out) {
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || member->isNull()) {
        out.clear();
        return true;
    }
    if (!member->isString()) {
        return false;
    }
    std::string text = member->asString();
    if (!IsValidUtf8WithoutNul(text)) {
        return false;  // an escaped NUL or lone surrogate
    }
    // out changes only after the text has passed the UTF-8 check.
    out = std::move(text);
    return true;
}
