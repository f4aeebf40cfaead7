/*
 * Implements non-throwing readers over a jsoncpp value. ReplyValue wraps a borrowed pointer that
 * may be null, so Member and At always yield another view, and a missing member becomes an absent
 * view rather than an error. Each Read method treats an absent or null value as a successful empty
 * read, then accepts only the JSON types it expects; the narrower integer reads are built on
 * ReadInt64. ReplyFields chains these reads over one object and keeps the key of the first read
 * that failed, so the reads after it still run and fill their outputs.
 */
#include "Modules/ReplyReader.h"

#include <cmath>
#include <limits>

#include "platform/TextEncoding.h"

namespace {

// A real number truncated toward zero, when the result lies within [low, high].
bool TruncateReal(double real, double low, double high, std::int64_t& out) {
    // NaN compares false with both bounds and would slip past the range check below, so non-finite
    // values are refused first.
    if (!std::isfinite(real)) {
        return false;
    }
    const double truncated = std::trunc(real);
    if (truncated < low || truncated > high) {
        return false;
    }
    // The bounds keep this cast defined. Example: 1e19 is refused, and -3.7 gives -3.
    out = static_cast<std::int64_t>(truncated);
    return true;
}

}  // namespace

bool ReplyValue::Has(const char* key) const {
    return IsObject() && value_->isMember(key);
}

ReplyValue ReplyValue::Member(const char* key) const {
    if (!IsObject()) {
        return ReplyValue();
    }
    // find takes the key as a character range, so the length comes from char_traits. A missing
    // member gives a null pointer and so an absent view. The IsObject check above keeps find from
    // being called on a non-object.
    return ReplyValue(value_->find(key, key + std::char_traits<char>::length(key)));
}

unsigned ReplyValue::Size() const {
    return IsArray() ? value_->size() : 0;
}

unsigned ReplyValue::MemberCount() const {
    return IsObject() ? value_->size() : 0;
}

ReplyValue ReplyValue::At(unsigned index) const {
    if (!IsArray() || index >= value_->size()) {
        return ReplyValue();
    }
    return ReplyValue(&(*value_)[index]);
}

bool ReplyValue::ReadText(std::string& out) const {
    // Absence counts as a successful read of empty text, so optional members need no Has check
    // first.
    if (!IsPresent()) {
        out.clear();
        return true;
    }
    if (!value_->isString()) {
        return false;
    }
    // The reply was checked as UTF-8, but an escape can still spell a NUL or a lone surrogate.
    std::string text = value_->asString();
    if (!IsValidUtf8WithoutNul(text)) {
        return false;
    }
    out = std::move(text);
    return true;
}

bool ReplyValue::ReadInt64(std::int64_t& out) const {
    if (!IsPresent()) {
        out = 0;
        return true;
    }
    switch (value_->type()) {
        case Json::intValue:
            out = value_->asLargestInt();
            return true;
        case Json::uintValue:
            // Integers above the int64 maximum arrive as uintValue and are refused here, e.g.
            // 9223372036854775808.
            if (value_->asLargestUInt() >
                static_cast<Json::LargestUInt>(std::numeric_limits<std::int64_t>::max())) {
                return false;
            }
            out = static_cast<std::int64_t>(value_->asLargestUInt());
            return true;
        // Reals are truncated, not rounded: 2.9 reads as 2 and -2.9 as -2. The upper bound passed
        // below is the largest double under 2^63.
        case Json::realValue:
            // 2^63 is the first double beyond the range.
            return TruncateReal(value_->asDouble(), -9223372036854775808.0, 9223372036854774784.0, out);
        default:
            return false;
    }
}

bool ReplyValue::ReadSize(std::int64_t& out) const {
    std::int64_t value = 0;
    // An absent member reads as 0 through ReadInt64 and passes; only a present negative value is
    // refused.
    if (!ReadInt64(value) || value < 0) {
        return false;
    }
    out = value;
    return true;
}

bool ReplyValue::ReadInt32(int& out) const {
    std::int64_t wide = 0;
    if (!ReadInt64(wide)) {
        return false;
    }
    // The low 32 bits, as the field's width keeps them; beyond the unsigned 32-bit range it is no such field.
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // Example: 4294967295 becomes -1, 2147483648 becomes INT_MIN, and -5 stays -5.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
    return true;
}

bool ReplyValue::ReadDouble(double& out) const {
    if (!IsPresent()) {
        out = 0;
        return true;
    }
    if (!value_->isNumeric()) {
        return false;
    }
    out = value_->asDouble();
    return true;
}

bool ReplyValue::Truth() const {
    if (!IsPresent()) {
        return false;
    }
    switch (value_->type()) {
        case Json::booleanValue:
            return value_->asBool();
        case Json::intValue:
            return value_->asLargestInt() != 0;
        case Json::uintValue:
            return value_->asLargestUInt() != 0;
        case Json::realValue:
            return value_->asDouble() != 0.0;
        case Json::stringValue:
            return !value_->asString().empty();
        // Null, arrays and objects all count as false, even non-empty ones.
        default:
            return false;
    }
}

void ReplyFields::Note(bool read, const char* key) {
    // Only the first failing key is kept; later failures leave it unchanged, so BadKey names the
    // earliest problem in call order.
    if (!read && badKey_.empty()) {
        badKey_ = key;
    }
}

ReplyFields& ReplyFields::Text(const char* key, std::string& out) {
    Note(object_.Member(key).ReadText(out), key);
    return *this;
}

ReplyFields& ReplyFields::Int32(const char* key, int& out) {
    Note(object_.Member(key).ReadInt32(out), key);
    return *this;
}

ReplyFields& ReplyFields::Int64(const char* key, std::int64_t& out) {
    Note(object_.Member(key).ReadInt64(out), key);
    return *this;
}

ReplyFields& ReplyFields::Size(const char* key, std::int64_t& out) {
    Note(object_.Member(key).ReadSize(out), key);
    return *this;
}

ReplyFields& ReplyFields::Count(const char* key, int& out) {
    int value = 0;
    // Unlike Int32, a refused value leaves out untouched because the read goes into a local first.
    // An absent member reads as 0 and is stored.
    const bool read = object_.Member(key).ReadInt32(value) && value >= 0;
    if (read) {
        out = value;
    }
    Note(read, key);
    return *this;
}

ReplyFields& ReplyFields::Flag(const char* key, unsigned char& out) {
    // Flag never records a failure, because Truth maps every type to 0 or 1.
    out = object_.Member(key).Truth() ? 1 : 0;
    return *this;
}
