#pragma once
// Checked access to a parsed service reply. jsoncpp throws when a member is read as a type it does not
// have; these readers never throw: a member of an unexpected type makes the read fail, and the call then
// ends with false and its failure message. A missing or null member reads as the empty text or 0.
#include <json/value.h>

#include <cstdint>
#include <string>

class ReplyValue {
public:
    ReplyValue() = default;
    explicit ReplyValue(const Json::Value* value) : value_(value) {}

    bool IsPresent() const { return value_ != nullptr && !value_->isNull(); }
    bool IsObject() const { return value_ != nullptr && value_->isObject(); }
    bool IsArray() const { return value_ != nullptr && value_->isArray(); }

    // True when this is an object that has the member (even a null one).
    bool Has(const char* key) const;
    // The member of an object; an absent view for a missing member or when this is no object.
    ReplyValue Member(const char* key) const;
    // Elements of an array (0 for anything else).
    unsigned Size() const;
    ReplyValue At(unsigned index) const;
    // Members of an object (0 for anything else).
    unsigned MemberCount() const;

    // Each read returns false when the value is present with another type; absent gives "" or 0.
    bool ReadText(std::string& out) const;    // a JSON string of valid UTF-8 without NUL (escapes too)
    bool ReadInt32(int& out) const;           // a JSON number, truncated toward zero into 32 bits
    bool ReadInt64(std::int64_t& out) const;  // a JSON number, truncated toward zero
    bool ReadDouble(double& out) const;       // a JSON number
    bool ReadSize(std::int64_t& out) const;   // as ReadInt64; a negative size or count is refused
    // True for JSON true, a non-zero number and a non-empty text; false otherwise. Never fails.
    bool Truth() const;

private:
    const Json::Value* value_ = nullptr;
};

// Reads several members of one object and remembers the first that had an unexpected type, so a call
// reads its fields in a row and checks once: `if (!fields.Ok()) -> failure message`.
class ReplyFields {
public:
    explicit ReplyFields(ReplyValue object) : object_(object) {}

    ReplyFields& Text(const char* key, std::string& out);
    ReplyFields& Int32(const char* key, int& out);
    ReplyFields& Int64(const char* key, std::int64_t& out);
    // Sizes and counts: a negative value is refused as a wrong type is.
    ReplyFields& Size(const char* key, std::int64_t& out);
    ReplyFields& Count(const char* key, int& out);
    ReplyFields& Flag(const char* key, unsigned char& out);  // a truth value as 0 or 1

    bool Ok() const { return badKey_.empty(); }
    const std::string& BadKey() const { return badKey_; }

private:
    void Note(bool read, const char* key);

    ReplyValue object_;
    std::string badKey_;
};
