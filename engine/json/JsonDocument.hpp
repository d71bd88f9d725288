#pragma once

#include "engine/json/JsonValue.hpp"

#include <string_view>

namespace atl::json {

/// One parsed JSON text. Parsing uses a parser owned by the calling thread and
/// reused from call to call, so a large answer read again and again does not
/// allocate again. A document read while another one of the same thread is
/// still alive (an after-reading hook that reads JSON itself) gets a parser of
/// its own from the same thread's pool: neither document disturbs the other.
/// Never throws: a text that is empty, not JSON, or nested deeper than
/// engine::kMaxJsonDepth gives a failed document.
class JsonDocument {
public:
    explicit JsonDocument(std::string_view text);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    bool Ok() const { return ok_; }
    /// The top-level value; an empty view when parsing failed.
    const JsonValue& Root() const { return root_; }

private:
    void* slot_ = nullptr; // the thread's parser this document occupies
    JsonValue root_;
    bool ok_ = false;
};

} // namespace atl::json
