#include "engine/json/JsonBuilder.hpp"

#include "engine/core/JsonDepth.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace atl::json {

// Object keys keep the order the writer gives them: the record's declaration order.
using Tree = nlohmann::ordered_json;

struct JsonBuilder::Impl {
    Tree root;
    std::vector<Tree*> open; // the containers being filled, innermost last
    std::string key;
    // Containers begun beyond the depth limit, and not ended yet: what they
    // hold is dropped (the outermost of them is written as null), so the
    // text written never nests deeper than the reader takes.
    std::size_t tooDeep = 0;
    Tree dropped;

    bool BeginTooDeep() {
        if (tooDeep == 0 && open.size() < engine::kMaxJsonDepth) return false;
        if (tooDeep == 0) Add(Tree(nullptr));
        ++tooDeep;
        return true;
    }
    bool EndTooDeep() {
        if (tooDeep == 0) return false;
        --tooDeep;
        return true;
    }

    Tree& Add(Tree value) {
        if (tooDeep > 0) return dropped;
        if (open.empty()) {
            root = std::move(value);
            return root;
        }
        Tree& parent = *open.back();
        if (parent.is_object()) {
            Tree& slot = parent[key];
            slot = std::move(value);
            return slot;
        }
        parent.push_back(std::move(value));
        return parent.back();
    }
};

JsonBuilder::JsonBuilder() : impl_(std::make_unique<Impl>()) {}
JsonBuilder::~JsonBuilder() = default;

void JsonBuilder::BeginObject() {
    if (impl_->BeginTooDeep()) return;
    impl_->open.push_back(&impl_->Add(Tree::object()));
}

void JsonBuilder::EndObject() {
    if (impl_->EndTooDeep()) return;
    impl_->open.pop_back();
}

void JsonBuilder::BeginArray() {
    if (impl_->BeginTooDeep()) return;
    impl_->open.push_back(&impl_->Add(Tree::array()));
}

void JsonBuilder::EndArray() {
    if (impl_->EndTooDeep()) return;
    impl_->open.pop_back();
}

void JsonBuilder::Key(std::string_view key) {
    impl_->key.assign(key.data(), key.size());
}

void JsonBuilder::Null() {
    impl_->Add(Tree(nullptr));
}

void JsonBuilder::Bool(bool value) {
    impl_->Add(Tree(value));
}

void JsonBuilder::Int(std::int64_t value) {
    impl_->Add(Tree(value));
}

void JsonBuilder::UInt(std::uint64_t value) {
    impl_->Add(Tree(value));
}

void JsonBuilder::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    impl_->Add(Tree(value));
}

void JsonBuilder::Float(float value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    // The tree holds doubles. The float's shortest decimal (0.1f → "0.1") as a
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
    impl_->Add(Tree(widened));
}

void JsonBuilder::String(std::string_view value) {
    impl_->Add(Tree(std::string(value)));
}

std::string JsonBuilder::Dump() const {
    return impl_->root.dump(-1, ' ', false, Tree::error_handler_t::replace);
}

nlohmann::json JsonBuilder::TakeTree() {
    // Through text, so that invalid UTF-8 is replaced exactly as in Dump().
    return nlohmann::json::parse(Dump(), nullptr, false);
}

} // namespace atl::json
