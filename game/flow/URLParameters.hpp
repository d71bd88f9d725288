#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace atl::game {

/// The parts of a web page address in browser terms: `Search` begins with
/// "?", `Hash` with "#".
struct TestData {
    std::string Protocol;
    std::string Hostname;
    std::string Port;
    std::string Pathname;
    std::string Search;
    std::string Hash;
};

/// Reads parameters out of a page address. Outside a browser the address is
/// the `testData` set on the component, copied when it is created; setting
/// `Search` or `Hash` then changes nothing.
class URLParameters : public engine::Component {
public:
    TestData testData;

    [[nodiscard]] static const std::string& Protocol() { return m_Data.Protocol; }
    [[nodiscard]] static const std::string& Hostname() { return m_Data.Hostname; }
    [[nodiscard]] static const std::string& Port() { return m_Data.Port; }
    [[nodiscard]] static const std::string& Pathname() { return m_Data.Pathname; }
    [[nodiscard]] static const std::string& Search() { return m_Data.Search; }
    [[nodiscard]] static const std::string& Hash() { return m_Data.Hash; }
    static void SetSearch(std::string_view) {}
    static void SetHash(std::string_view) {}
    /// Hostname, with ":" and the port when there is one.
    [[nodiscard]] static std::string Host();
    [[nodiscard]] static std::string Origin();
    [[nodiscard]] static std::string Href();

    /// "?a=1&b=&c" → a = "1", b = "", c = "". The first character (the "?"
    /// or "#") is dropped; a piece without "=" or starting with one is a key
    /// with the empty value; a later key replaces an earlier one. No
    /// percent-decoding.
    [[nodiscard]] static std::map<std::string, std::string> ParseURLParams(std::optional<std::string_view> aText);
    [[nodiscard]] static std::map<std::string, std::string> GetSearchParameters() { return ParseURLParams(Search()); }
    [[nodiscard]] static std::map<std::string, std::string> GetHashParameters() { return ParseURLParams(Hash()); }

protected:
    void Awake() override { m_Data = testData; }

private:
    static inline TestData m_Data;
};

/// Numbers read out of a text-to-text dictionary, with a default for a key
/// that is missing or a text that is no number.
namespace DictionaryStringStringExt {
/// Culture-independent: blanks around, a sign, a decimal point, an exponent.
[[nodiscard]] double GetDouble(const std::map<std::string, std::string>& aDict, const std::string& aKey,
                               double aDefault);
/// Blanks around and a sign only.
[[nodiscard]] std::int32_t GetInt(const std::map<std::string, std::string>& aDict, const std::string& aKey,
                                  std::int32_t aDefault);
} // namespace DictionaryStringStringExt

} // namespace atl::game
