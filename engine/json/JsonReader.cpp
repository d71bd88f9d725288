#include "engine/json/JsonReader.hpp"

#include "engine/json/JsonValueAccess.hpp"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace atl::json {

namespace dom = simdjson::dom;

namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kFloatOverflow = 0x1.ffffffp+127; // largest float plus half its last step

bool IsIntegral(double number) {
    return std::isfinite(number) && std::trunc(number) == number;
}

bool SignedOf(const dom::element& element, std::int64_t& out, std::int64_t min, std::int64_t max) {
    std::int64_t number = 0;
    switch (element.type()) {
    case dom::element_type::INT64:
        if (element.get_int64().get(number) != simdjson::SUCCESS) {
            return false;
        }
        break;
    case dom::element_type::DOUBLE: {
        double real = 0;
        if (element.get_double().get(real) != simdjson::SUCCESS || !IsIntegral(real) || real < -kTwoPow63 ||
            real >= kTwoPow63) {
            return false;
        }
        number = static_cast<std::int64_t>(real);
        break;
    }
    default:
        // UINT64 holds only values above INT64_MAX: too large for any signed member.
        return false;
    }
    if (number < min || number > max) {
        return false;
    }
    out = number;
    return true;
}

bool UnsignedOf(const dom::element& element, std::uint64_t& out, std::uint64_t max) {
    std::uint64_t number = 0;
    switch (element.type()) {
    case dom::element_type::INT64: {
        std::int64_t signedNumber = 0;
        if (element.get_int64().get(signedNumber) != simdjson::SUCCESS || signedNumber < 0) {
            return false;
        }
        number = static_cast<std::uint64_t>(signedNumber);
        break;
    }
    case dom::element_type::UINT64:
        if (element.get_uint64().get(number) != simdjson::SUCCESS) {
            return false;
        }
        break;
    case dom::element_type::DOUBLE: {
        double real = 0;
        if (element.get_double().get(real) != simdjson::SUCCESS || !IsIntegral(real) || real < 0 ||
            real >= kTwoPow64) {
            return false;
        }
        number = static_cast<std::uint64_t>(real);
        break;
    }
    default:
        return false;
    }
    if (number > max) {
        return false;
    }
    out = number;
    return true;
}

bool DoubleOf(const dom::element& element, double& out) {
    // get_double() takes integers (signed and unsigned) as well, and refuses the rest.
    return element.get_double().get(out) == simdjson::SUCCESS;
}

bool FloatOf(const dom::element& element, float& out) {
    double number = 0;
    // Numbers that round to the largest float (its own shortest decimal,
    // 3.4028235e38, lies just above it) are in range; from half a step beyond it
    // they would round to infinity.
    if (!DoubleOf(element, number) || std::fabs(number) >= kFloatOverflow) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool StringOf(const dom::element& element, std::string& out) {
    std::string_view text;
    if (element.get_string().get(text) != simdjson::SUCCESS) {
        return false;
    }
    out.assign(text.data(), text.size());
    return true;
}

// Members are stored through memcpy: an enumeration member is filled with a
// number of its underlying type.
template <class X>
void Store(void* member, X value) {
    std::memcpy(member, &value, sizeof value);
}

template <class X>
void StoreSigned(const dom::element& element, void* member) {
    std::int64_t number = 0;
    if (SignedOf(element, number, std::numeric_limits<X>::min(), std::numeric_limits<X>::max())) {
        Store(member, static_cast<X>(number));
    }
}

template <class X>
void StoreUnsigned(const dom::element& element, void* member) {
    std::uint64_t number = 0;
    if (UnsignedOf(element, number, std::numeric_limits<X>::max())) {
        Store(member, static_cast<X>(number));
    }
}

void ReadPlanned(const detail::FieldPlan& field, const dom::element& element, void* member) {
    using detail::FieldKind;
    switch (field.kind) {
    case FieldKind::Composite:
        field.composite(JsonValueAccess::Make(element), member);
        break;
    case FieldKind::Bool: {
        bool flag = false;
        if (element.get_bool().get(flag) == simdjson::SUCCESS) {
            Store(member, flag);
        }
        break;
    }
    case FieldKind::Int8: StoreSigned<std::int8_t>(element, member); break;
    case FieldKind::Int16: StoreSigned<std::int16_t>(element, member); break;
    case FieldKind::Int32: StoreSigned<std::int32_t>(element, member); break;
    case FieldKind::Int64: StoreSigned<std::int64_t>(element, member); break;
    case FieldKind::UInt8: StoreUnsigned<std::uint8_t>(element, member); break;
    case FieldKind::UInt16: StoreUnsigned<std::uint16_t>(element, member); break;
    case FieldKind::UInt32: StoreUnsigned<std::uint32_t>(element, member); break;
    case FieldKind::UInt64: StoreUnsigned<std::uint64_t>(element, member); break;
    case FieldKind::Float: {
        float number = 0;
        if (FloatOf(element, number)) {
            Store(member, number);
        }
        break;
    }
    case FieldKind::Double: {
        double number = 0;
        if (DoubleOf(element, number)) {
            Store(member, number);
        }
        break;
    }
    case FieldKind::String:
        StringOf(element, *static_cast<std::string*>(member));
        break;
    }
}

// Key comparison inline, eight bytes at a time: it runs for every member of
// every record, and a library call or a byte loop per comparison costs more
// than the rest of reading a number.
inline bool SameKey(std::string_view a, std::string_view b) {
    std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    const char* p = a.data();
    const char* q = b.data();
    for (; n >= 8; n -= 8, p += 8, q += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, q, 8);
        if (x != y) {
            return false;
        }
    }
    if (n >= 4) {
        // The first four and the last four of the remaining bytes (they may overlap).
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, q, 4);
        if (x != y) {
            return false;
        }
        std::memcpy(&x, p + n - 4, 4);
        std::memcpy(&y, q + n - 4, 4);
        return x == y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace detail {

void ReadPlannedMembers(const JsonValue& object, const FieldPlan* plan, void* const* targets, std::size_t count) {
    dom::object members;
    if (!object.IsObject() || JsonValueAccess::Element(object).get_object().get(members) != simdjson::SUCCESS) {
        return;
    }
    // Answers usually list their keys in declaration order: try the field after
    // the last match first, and search the whole list only on a miss.
    std::size_t next = 0;
    for (auto it = members.begin(); it != members.end(); ++it) {
        const std::string_view key = it.key();
        std::size_t index = next;
        if (index >= count || !SameKey(plan[index].key, key)) {
            index = 0;
            while (index < count && !SameKey(plan[index].key, key)) {
                ++index;
            }
            if (index == count) {
                continue;
            }
        }
        ReadPlanned(plan[index], it.value(), targets[index]);
        next = index + 1;
    }
}

} // namespace detail

bool ReadBool(const JsonValue& value, bool& out) {
    return value.Type() == JsonType::Bool &&
           JsonValueAccess::Element(value).get_bool().get(out) == simdjson::SUCCESS;
}

bool ReadSigned(const JsonValue& value, std::int64_t& out, std::int64_t min, std::int64_t max) {
    return !value.IsNull() && SignedOf(JsonValueAccess::Element(value), out, min, max);
}

bool ReadUnsigned(const JsonValue& value, std::uint64_t& out, std::uint64_t max) {
    return !value.IsNull() && UnsignedOf(JsonValueAccess::Element(value), out, max);
}

bool ReadDouble(const JsonValue& value, double& out) {
    return !value.IsNull() && DoubleOf(JsonValueAccess::Element(value), out);
}

bool ReadFloat(const JsonValue& value, float& out) {
    return !value.IsNull() && FloatOf(JsonValueAccess::Element(value), out);
}

bool ReadString(const JsonValue& value, std::string& out) {
    return value.Type() == JsonType::String && StringOf(JsonValueAccess::Element(value), out);
}

} // namespace atl::json
