/*
 * Scans the text once with a depth counter and an in-string flag, and gives up at the first
 * bracket past the limit.
 */
#include "engine/core/JsonDepth.hpp"

namespace atl::engine {

bool JsonDepthWithin(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > maxDepth) return false;
            break;
        case ']':
        case '}':
            // An unmatched closing bracket leaves the depth at zero, where the unsigned counter
            // would otherwise wrap.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return true;
}

} // namespace atl::engine
