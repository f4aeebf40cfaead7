#pragma once
// Parsing of the JSON replies that the engine reads (upload chunk replies, token refresh replies) with a
// nesting limit, so that a hostile reply cannot exhaust the 256 KiB stack of a worker, and checked
// member access, so that a member of an unexpected type never throws.
#include <json/json.h>

#include <cstdint>
#include <string>

// Deepest nesting of arrays and objects accepted in a reply.
constexpr int kReplyJsonDepthLimit = 32;

enum class ReplyParse { kOk, kNotJson, kNotObject };

// Parses text into root; kNotObject for valid JSON that is not a non-empty object.
ReplyParse ParseReplyObject(const std::string& text, Json::Value& root);

// Member readers: false when the member has another type (a text that is not valid UTF-8 or holds a NUL
// counts as one); a missing member gives the fallback.
bool ReadIntMember(const Json::Value& object, const char* key, int fallback, int& out);
bool ReadUInt64Member(const Json::Value& object, const char* key, std::uint64_t& out);
bool ReadTextMember(const Json::Value& object, const char* key, std::string& out);
