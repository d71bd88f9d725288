// The server's request reader on any bytes of a connection: the requests
// (and the refusal) they make must not depend on how the bytes were split
// into reads (but for how soon a malformed header is refused, see below), every complete request must keep to its limits and to the
// framing rules, and the bytes held waiting for the rest of a request stay
// within the limits whatever the split.
//
// The first input byte picks the size of the reads (1 to 64 bytes); the rest
// is what the client sent.

#include "server/http/RequestReader.hpp"

#include <boost/beast/http/field.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using atl::server::RequestLimits;
using atl::server::RequestReader;
namespace http = boost::beast::http;

constexpr RequestLimits kLimits{.maxHeaderBytes = 512, .maxBodyBytes = 256, .maxChunkLineBytes = 32};
// While a request is unfinished, the reader holds at most a header block, or
// a chunk-size line with the CRLFs around it and the trailer fields after it.
constexpr std::size_t kMostHeld = kLimits.maxHeaderBytes + kLimits.maxChunkLineBytes + 8;

[[noreturn]] void Fail(const char* why, const std::string& detail = {}) {
    std::fprintf(stderr, "%s %s\n", why, detail.c_str());
    std::abort();
}

std::string Describe(RequestReader::Request& request) {
    std::string line = std::string(request.method_string()) + " " + std::string(request.target()) + " " +
                       std::to_string(request.version()) + (request.keep_alive() ? " keep" : " close");
    for (const auto& field : request) line += "|" + std::string(field.name_string()) + ":" + std::string(field.value());
    return line + "|" + request.body();
}

std::vector<std::string> Read(std::string_view bytes, std::size_t piece) {
    RequestReader reader(kLimits);
    std::vector<std::string> outcomes;
    std::size_t at = 0;
    bool headerSeen = false;
    for (;;) {
        switch (reader.Parse()) {
        case RequestReader::Step::HeaderDone:
            if (headerSeen) Fail("the header was reported twice");
            headerSeen = true;
            continue;
        case RequestReader::Step::Complete: {
            if (!headerSeen) Fail("a request completed without its header");
            auto& request = reader.request();
            if (request.body().size() > kLimits.maxBodyBytes) Fail("a body past its limit");
            const bool coded = request.count(http::field::transfer_encoding) > 0;
            if (coded && request.count(http::field::content_length) > 0) Fail("a length beside a transfer coding");
            if (coded && request.version() < 11) Fail("a transfer coding on HTTP/1.0");
            outcomes.push_back(Describe(request));
            reader.Next();
            headerSeen = false;
            continue;
        }
        case RequestReader::Step::Refused: {
            const auto& refusal = reader.refusal();
            if (refusal.status != 400 && refusal.status != 413 && refusal.status != 431) {
                Fail("an unexpected status", std::to_string(refusal.status));
            }
            outcomes.push_back("refused " + std::to_string(refusal.status) + " " + std::string(refusal.code) + " " +
                               refusal.message);
            return outcomes;
        }
        case RequestReader::Step::NeedMore:
            if (reader.Buffered() > kMostHeld) Fail("held too many bytes", std::to_string(reader.Buffered()));
            break;
        }
        if (at == bytes.size()) break;
        const std::size_t take = std::min(piece, bytes.size() - at);
        reader.Append(bytes.substr(at, take));
        at += take;
    }
    outcomes.push_back(reader.Started() ? "unfinished" : "end");
    return outcomes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto whole = Read(bytes, bytes.size() + 1);
    const auto split = Read(bytes, piece);
    // The one difference allowed is how soon a malformed header is refused:
    // arriving at once it is seen as such at the first bad byte, while in
    // pieces the parser waits for the header's end (or its limit, 431) to
    // look again. Either way it is refused, never made into a request.
    auto malformedOrWaiting = [](const std::string& a, const std::string& b) {
        return a.starts_with("refused 400") && (b == "unfinished" || b.starts_with("refused 431"));
    };
    const bool sameUpToTheEnd = whole.size() == split.size() &&
                                std::equal(whole.begin(), whole.end() - 1, split.begin()) &&
                                (malformedOrWaiting(whole.back(), split.back()) ||
                                 malformedOrWaiting(split.back(), whole.back()));
    if (whole != split && !sameUpToTheEnd) {
        std::string detail;
        for (std::size_t i = 0; i < std::max(whole.size(), split.size()); ++i) {
            detail += "\n  whole: " + (i < whole.size() ? whole[i] : "-") + "\n  split: " + (i < split.size() ? split[i] : "-");
        }
        Fail("the split changed what the bytes made:", detail);
    }
    return 0;
}
