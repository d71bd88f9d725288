#include "engine/json/JsonReader.hpp"

#include <simdjson.h>

#include <cmath>
#include <limits>

namespace atl::json {

namespace dom = simdjson::dom;

// Defined in JsonValue.cpp: the element behind a view, or null for an empty view.
const dom::element* ElementOf(const JsonValue& value);

namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kFloatOverflow = 0x1.ffffffp+127; // largest float plus half its last step

bool IsIntegral(double number) {
    return std::isfinite(number) && std::trunc(number) == number;
}

} // namespace

bool ReadBool(const JsonValue& value, bool& out) {
    const dom::element* element = ElementOf(value);
    return element != nullptr && element->get_bool().get(out) == simdjson::SUCCESS;
}

bool ReadSigned(const JsonValue& value, std::int64_t& out, std::int64_t min, std::int64_t max) {
    const dom::element* element = ElementOf(value);
    if (element == nullptr) {
        return false;
    }
    std::int64_t number = 0;
    switch (element->type()) {
    case dom::element_type::INT64:
        if (element->get_int64().get(number) != simdjson::SUCCESS) {
            return false;
        }
        break;
    case dom::element_type::UINT64:
        // Only values above INT64_MAX are kept as unsigned: too large for any signed member.
        return false;
    case dom::element_type::DOUBLE: {
        double real = 0;
        if (element->get_double().get(real) != simdjson::SUCCESS || !IsIntegral(real) ||
            real < -kTwoPow63 || real >= kTwoPow63) {
            return false;
        }
        number = static_cast<std::int64_t>(real);
        break;
    }
    default:
        return false;
    }
    if (number < min || number > max) {
        return false;
    }
    out = number;
    return true;
}

bool ReadUnsigned(const JsonValue& value, std::uint64_t& out, std::uint64_t max) {
    const dom::element* element = ElementOf(value);
    if (element == nullptr) {
        return false;
    }
    std::uint64_t number = 0;
    switch (element->type()) {
    case dom::element_type::INT64: {
        std::int64_t signedNumber = 0;
        if (element->get_int64().get(signedNumber) != simdjson::SUCCESS || signedNumber < 0) {
            return false;
        }
        number = static_cast<std::uint64_t>(signedNumber);
        break;
    }
    case dom::element_type::UINT64:
        if (element->get_uint64().get(number) != simdjson::SUCCESS) {
            return false;
        }
        break;
    case dom::element_type::DOUBLE: {
        double real = 0;
        if (element->get_double().get(real) != simdjson::SUCCESS || !IsIntegral(real) || real < 0 ||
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

bool ReadDouble(const JsonValue& value, double& out) {
    const dom::element* element = ElementOf(value);
    if (element == nullptr) {
        return false;
    }
    // get_double() converts integers (signed and unsigned) as well.
    return element->get_double().get(out) == simdjson::SUCCESS;
}

bool ReadFloat(const JsonValue& value, float& out) {
    double number = 0;
    if (!ReadDouble(value, number)) {
        return false;
    }
    // Numbers that round to the largest float (its own shortest decimal,
    // 3.4028235e38, lies just above it) are in range; from half a step beyond it
    // they would round to infinity.
    if (std::fabs(number) >= kFloatOverflow) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool ReadString(const JsonValue& value, std::string& out) {
    const dom::element* element = ElementOf(value);
    std::string_view text;
    if (element == nullptr || element->get_string().get(text) != simdjson::SUCCESS) {
        return false;
    }
    out.assign(text.data(), text.size());
    return true;
}

} // namespace atl::json
