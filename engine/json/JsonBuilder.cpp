#include "engine/json/JsonBuilder.hpp"

#include "engine/core/JsonDepth.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace atl::json {

// The text is written as the events come (a tree built first and printed
// after cost four times as much for a large record). It is the text that
// nlohmann::json prints for the same tree: its number format and its escapes.

namespace {

/// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or values
/// past U+10FFFF), the text nlohmann::json copies as it is.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3Fu);
        }
        static constexpr std::array<std::uint32_t, 4> smallest{0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

void AppendString(std::string& out, std::string_view value) {
    if (!IsValidUtf8(value)) {
        // Bad bytes become U+FFFD exactly as nlohmann::json replaces them.
        out +=
            nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out.push_back('"');
    std::size_t plain = 0; // start of the run not yet copied
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(value.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(value.data() + plain, value.size() - plain);
    out.push_back('"');
}

void AppendDouble(std::string& out, double value) {
    std::array<char, 64> buffer{};
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

template <class Int> void AppendInteger(std::string& out, Int value) {
    std::array<char, 24> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

/// A float holding a whole number of magnitude below 2^24: its digits and
/// ".0", the text the double printing of Float below gives it (such a float,
/// its shortest decimal and that decimal's double are the same number), at
/// the cost of one integer conversion. False, nothing written, for any other.
bool AppendWholeFloat(std::string& out, float value) {
    if (!(std::fabs(value) < 16777216.0f)) return false;
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<float>(whole) != value) return false;
    if (std::signbit(value)) out.push_back('-');
    AppendInteger(out, whole < 0 ? -whole : whole);
    out += ".0";
    return true;
}

} // namespace

struct JsonBuilder::Impl {
    // Containers begun beyond the depth limit and not ended yet: what they hold
    // is dropped (the outermost of them is written as null), so the text never
    // nests deeper than the reader takes.
    std::size_t tooDeep = 0;
    /// True (and the container is dropped) when a container begun now would
    /// nest too deep, or one already does.
    bool BeginTooDeep() {
        if (tooDeep == 0 && open.size() < engine::kMaxJsonDepth) return false;
        if (tooDeep == 0) {
            BeforeValue();
            text += "null";
        }
        ++tooDeep;
        return true;
    }
    bool EndTooDeep() {
        if (tooDeep == 0) return false;
        --tooDeep;
        return true;
    }

    struct Container {
        bool object;
        bool empty = true;
    };
    std::string text;
    std::vector<Container> open; // the containers being filled, innermost last
    std::string key;

    /// Writes what comes before a value: the comma and, in an object, the key.
    /// A value at the top level replaces whatever was built before it.
    void BeforeValue() {
        if (open.empty()) {
            text.clear();
            return;
        }
        Container& parent = open.back();
        if (!parent.empty) text.push_back(',');
        parent.empty = false;
        if (parent.object) {
            AppendString(text, key);
            text.push_back(':');
        }
    }
};

JsonBuilder::JsonBuilder() : impl_(std::make_unique<Impl>()) {}
JsonBuilder::~JsonBuilder() = default;

void JsonBuilder::BeginObject() {
    if (impl_->BeginTooDeep()) return;
    impl_->BeforeValue();
    impl_->text.push_back('{');
    impl_->open.push_back({true});
}

void JsonBuilder::EndObject() {
    if (impl_->EndTooDeep()) return;
    impl_->text.push_back('}');
    impl_->open.pop_back();
}

void JsonBuilder::BeginArray() {
    if (impl_->BeginTooDeep()) return;
    impl_->BeforeValue();
    impl_->text.push_back('[');
    impl_->open.push_back({false});
}

void JsonBuilder::EndArray() {
    if (impl_->EndTooDeep()) return;
    impl_->text.push_back(']');
    impl_->open.pop_back();
}

void JsonBuilder::Key(std::string_view key) {
    if (impl_->tooDeep > 0) return;
    impl_->key.assign(key.data(), key.size());
}

void JsonBuilder::Null() {
    if (impl_->tooDeep > 0) return;
    impl_->BeforeValue();
    impl_->text += "null";
}

void JsonBuilder::Bool(bool value) {
    if (impl_->tooDeep > 0) return;
    impl_->BeforeValue();
    impl_->text += value ? "true" : "false";
}

void JsonBuilder::Int(std::int64_t value) {
    if (impl_->tooDeep > 0) return;
    impl_->BeforeValue();
    AppendInteger(impl_->text, value);
}

void JsonBuilder::UInt(std::uint64_t value) {
    if (impl_->tooDeep > 0) return;
    impl_->BeforeValue();
    AppendInteger(impl_->text, value);
}

void JsonBuilder::Double(double value) {
    if (impl_->tooDeep > 0) return;
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    impl_->BeforeValue();
    AppendDouble(impl_->text, value);
}

void JsonBuilder::Float(float value) {
    if (impl_->tooDeep > 0) return;
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    impl_->BeforeValue();
    // Whole numbers (counts, lengths in seconds, unused positions at 0) are
    // most of the floats stored.
    if (AppendWholeFloat(impl_->text, value)) return;
    // Printed as a double. The float's shortest decimal (0.1f → "0.1") as a
    // double prints short again; when that double does not narrow back to the
    // very same float (a decimal right at a rounding boundary), the float's exact
    // value is written instead, which always does.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    double widened = static_cast<double>(value);
    if (error == std::errc{}) {
        double shortest = 0;
        auto parsed = std::from_chars(text, end, shortest);
        if (parsed.ec == std::errc{} && static_cast<float>(shortest) == value) {
            widened = shortest;
        }
    }
    AppendDouble(impl_->text, widened);
}

void JsonBuilder::String(std::string_view value) {
    if (impl_->tooDeep > 0) return;
    impl_->BeforeValue();
    AppendString(impl_->text, value);
}

std::string JsonBuilder::Dump() const {
    return impl_->text.empty() ? std::string("null") : impl_->text;
}

nlohmann::json JsonBuilder::TakeTree() {
    return nlohmann::json::parse(Dump(), nullptr, false);
}

} // namespace atl::json
