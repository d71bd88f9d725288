#pragma once

// The CSV line pattern run by PCRE2: the reference that the hand-written
// splitter is held against (tests and the splitter's fuzz target).

#include <pcre2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::game::csvtest {

inline constexpr std::string_view kCsvLinePattern =
    R"re((((?<x>(?=[,\r\n]+))|"(?<x>([^"]|"")+)"|(?<x>[^,\r\n]+)),?)|((?<=[,])$))re";

/// The pattern matched repeatedly, left to right, with explicit capture: one
/// cell per match, the text of group x (empty where it did not take part).
/// After an empty match the search moves on by one character.
class CsvLinePattern {
public:
    CsvLinePattern() {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kCsvLinePattern.data()), kCsvLinePattern.size(),
                              PCRE2_DUPNAMES | PCRE2_NO_AUTO_CAPTURE, &error, &offset, context);
        pcre2_compile_context_free(context);
        match_ = code_ ? pcre2_match_data_create_from_pattern(code_, nullptr) : nullptr;
    }
    ~CsvLinePattern() {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    CsvLinePattern(const CsvLinePattern&) = delete;
    CsvLinePattern& operator=(const CsvLinePattern&) = delete;

    [[nodiscard]] bool Ready() const { return code_ && match_; }

    /// The cells of `line`, or none when PCRE2 gave up (a resource limit).
    [[nodiscard]] std::optional<std::vector<std::string>> Split(std::string_view line) {
        std::vector<std::string> cells;
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(line.data());
        PCRE2_SIZE start = 0;
        while (start <= line.size()) {
            int rc = pcre2_match(code_, subject, line.size(), start, 0, match_, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) break;
            if (rc < 0) return std::nullopt;
            PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_);
            PCRE2_UCHAR* text = nullptr;
            PCRE2_SIZE length = 0;
            if (pcre2_substring_get_byname(match_, reinterpret_cast<PCRE2_SPTR>("x"), &text, &length) == 0) {
                cells.emplace_back(reinterpret_cast<const char*>(text), length);
                pcre2_substring_free(text);
            } else {
                cells.emplace_back();
            }
            start = ovector[1] == ovector[0] ? ovector[1] + 1 : ovector[1];
        }
        return cells;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
};

} // namespace atl::game::csvtest
