// The request reader on bytes alone: what a connection's bytes make, the
// same however they are split into reads.

#include "server/http/RequestReader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atl::server {
namespace {

/// What the bytes of a connection made: one line per request ("POST /x
/// body=..." or "refused 400 INVALID_ARGUMENT"), then "more" when they ended
/// inside a request.
std::vector<std::string> Outcomes(RequestReader& reader, std::string_view bytes, std::size_t piece) {
    std::vector<std::string> outcomes;
    std::size_t at = 0;
    // Parsing comes before feeding, so bytes already held are used up first. That is how one
    // append holding three pipelined requests gives three lines. It also means Parse runs once on
    // an empty reader, which must answer NeedMore.
    for (;;) {
        const auto step = reader.Parse();
        if (step == RequestReader::Step::HeaderDone) continue;
        if (step == RequestReader::Step::Complete) {
            auto& request = reader.request();
            std::string line = std::string(request.method_string()) + " " + std::string(request.target()) +
                               " body=" + request.body();
            // Fields are written in the order the message holds them, so the expected lines depend
            // on field order. A trailer kept by mistake would show up here as an extra name=value
            // pair.
            for (const auto& field : request) {
                line += " " + std::string(field.name_string()) + "=" + std::string(field.value());
            }
            outcomes.push_back(line);
            reader.Next();
            continue;
        }
        if (step == RequestReader::Step::Refused) {
            outcomes.push_back("refused " + std::to_string(reader.refusal().status) + " " +
                               std::string(reader.refusal().code));
            // Bytes not yet fed are dropped here, and no "more" follows a refusal.
            return outcomes;
        }
        if (at == bytes.size()) break;
        // The last piece may be shorter than the others. A piece of 0 would never move `at`
        // forward and the loop would not end.
        const std::size_t take = std::min(piece, bytes.size() - at);
        reader.Append(bytes.substr(at, take));
        at += take;
    }
    // After the last whole request, Next leaves nothing started, so a clean end adds no line.
    // "POST" with Content-Length 5 and only "hel" sent is still open and gives "more".
    if (reader.Started()) outcomes.push_back("more");
    return outcomes;
}

// Small limits keep the boundary cases short. The chunk line limit leaves out the CRLF:
// "1;abcdefghijklmn" is exactly 16 characters and passes, and one letter more is refused.
constexpr RequestLimits kLimits{.maxHeaderBytes = 256, .maxBodyBytes = 64, .maxChunkLineBytes = 16};

// `outcomes` is the complete list in order, so an extra request read out of leftover bytes fails
// the case too. A plain literal given to `bytes` ends at its first NUL, so a case that needs one
// must build its string another way.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> outcomes;
};

// Several cases pass each part of a limit and break only the sum. Chunks of hex 20 and 21 are 32 +
// 33 = 65 bytes against a body limit of 64. A request line and a field with 150 letters each stay
// under 256 alone but not together.
std::vector<Case> Cases() {
    // The blank line is left off on purpose: each case adds its own length or coding fields and
    // then ends the header itself.
    const std::string post = "POST /f HTTP/1.1\r\nHost: h\r\n";
    return {
        {"a request without a body", "GET /healthz HTTP/1.1\r\nHost: h\r\n\r\n", {"GET /healthz body= Host=h"}},
        {"a sized body", post + "Content-Length: 5\r\n\r\nhello",
         {"POST /f body=hello Host=h Content-Length=5"}},
        {"chunks with extensions, trailers dropped",
         post + "Transfer-Encoding: chunked\r\n\r\n3;a=b\r\nhel\r\n2\r\nlo\r\n0\r\nX-T: 1\r\n\r\n",
         {"POST /f body=hello Host=h Transfer-Encoding=chunked"}},
        {"pipelined requests", "GET /a HTTP/1.1\r\n\r\n" + post + "Content-Length: 2\r\n\r\nokGET /b HTTP/1.1\r\n\r\n",
         {"GET /a body=", "POST /f body=ok Host=h Content-Length=2", "GET /b body="}},
        {"a request cut short", post + "Content-Length: 5\r\n\r\nhel", {"more"}},
        {"a body just at its limit", post + "Content-Length: 64\r\n\r\n" + std::string(64, 'b'),
         {"POST /f body=" + std::string(64, 'b') + " Host=h Content-Length=64"}},
        {"a body past its limit", post + "Content-Length: 65\r\n\r\n" + std::string(65, 'b'),
         {"refused 413 RESOURCE_EXHAUSTED"}},
        {"chunks past the body limit",
         post + "Transfer-Encoding: chunked\r\n\r\n20\r\n" + std::string(32, 'c') + "\r\n21\r\n" +
             std::string(33, 'c') + "\r\n0\r\n\r\n",
         {"refused 413 RESOURCE_EXHAUSTED"}},
        {"a header past its limit", post + "X-Pad: " + std::string(300, 'p') + "\r\n\r\n",
         {"refused 431 RESOURCE_EXHAUSTED"}},
        {"a long request line and fields past the limit together",
         "POST /" + std::string(150, 'a') + " HTTP/1.1\r\nX-A: " + std::string(150, 'b') + "\r\n\r\n",
         {"refused 431 RESOURCE_EXHAUSTED"}},
        {"an extension with its quote never closed",
         post + "Transfer-Encoding: chunked\r\n\r\n1;e=\"v\r\nx\r\n0\r\n\r\n", {"refused 400 INVALID_ARGUMENT"}},
        {"a chunk line just at its limit", post + "Transfer-Encoding: chunked\r\n\r\n1;abcdefghijklmn\r\nx\r\n0\r\n\r\n",
         {"POST /f body=x Host=h Transfer-Encoding=chunked"}},
        {"a chunk line past its limit", post + "Transfer-Encoding: chunked\r\n\r\n1;abcdefghijklmno\r\nx\r\n0\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"a chunk size of many zeros", post + "Transfer-Encoding: chunked\r\n\r\n" + std::string(40, '0') + "1\r\nx\r\n0\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"trailers past the header limit",
         post + "Transfer-Encoding: chunked\r\n\r\n0\r\nX-T: " + std::string(300, 't') + "\r\n\r\n",
         {"refused 431 RESOURCE_EXHAUSTED"}},
        {"a transfer coding other than chunked", post + "Transfer-Encoding: gzip\r\n\r\nGET /x HTTP/1.1\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"chunked not last", post + "Transfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"chunked with a length", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"chunked on HTTP/1.0", "POST /f HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"two lengths that differ", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
         {"refused 400 INVALID_ARGUMENT"}},
        {"a chunk without its CRLF", post + "Transfer-Encoding: chunked\r\n\r\n1\r\nxy0\r\n\r\n",
         {"refused 400 INVALID_ARGUMENT"}},
        {"not HTTP", "\x16\x03\x01\x02\x05\x01\xfc\x03\x03 hello\r\n\r\n", {"refused 400 INVALID_ARGUMENT"}},
    };
}

// Each case runs whole and then in pieces of 1, 2 and 7 bytes. Single bytes put a read boundary
// inside every CRLF, chunk size and field name, where a parser that expects a token in one read
// would fail.
TEST(RequestReaderTest, BytesMakeTheSameRequestsHoweverTheyAreSplit) {
    for (const auto& c : Cases()) {
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            // A new reader for each run, because a refusal is final and a request cut short stays
            // open.
            RequestReader reader(kLimits);
            EXPECT_EQ(Outcomes(reader, c.bytes, piece), c.outcomes);
        }
    }
}

// Each flood enters one state of the parser with `start` and then repeats `piece` without ever
// finishing that state. The reader has to refuse by itself, and must not pile up bytes until it
// does.
TEST(RequestReaderTest, BytesThatNeverEndARequestAreHeldToItsLimits) {
    const std::string post = "POST /f HTTP/1.1\r\nHost: h\r\n";
    // The status tells which limit was hit: request line, header and trailer fields give 431,
    // while an overlong chunk line gives 400, as a malformed one does.
    struct Flood {
        const char* what;
        std::string start;
        std::string piece;
        int status;
    };
    const Flood floods[] = {
        {"a header", post, "X-A: b\r\n", 431},
        {"a request line", "POST /", "a", 431},
        {"a chunk extension", post + "Transfer-Encoding: chunked\r\n\r\n1;e=", "x", 400},
        {"a chunk size", post + "Transfer-Encoding: chunked\r\n\r\n", "0", 400},
        {"trailer fields", post + "Transfer-Encoding: chunked\r\n\r\n0\r\n", "X-T: t\r\n", 431},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.what);
        RequestReader reader(kLimits);
        reader.Append(flood.start);
        RequestReader::Step step = RequestReader::Step::NeedMore;
        std::size_t fed = 0;
        std::size_t mostBuffered = 0;
        // The cap only ends the loop for a reader that never refuses; the step is then still
        // NeedMore and the assertion below reports it. HeaderDone goes round again without
        // feeding, as held bytes may still parse.
        while (fed < 100000) {
            step = reader.Parse();
            if (step == RequestReader::Step::HeaderDone) continue;
            if (step != RequestReader::Step::NeedMore) break;
            reader.Append(flood.piece);
            fed += flood.piece.size();
            // Measured straight after Append, before Parse can take anything, so the peak includes
            // one unread piece. The bound below allows for that: with the 8-byte header field it
            // is 16 + 256 + 8 = 280 bytes.
            mostBuffered = std::max(mostBuffered, reader.Buffered());
        }
        ASSERT_EQ(step, RequestReader::Step::Refused) << "still reading after " << fed << " bytes";
        EXPECT_EQ(reader.refusal().status, flood.status);
        EXPECT_LE(mostBuffered, kLimits.maxChunkLineBytes + kLimits.maxHeaderBytes + flood.piece.size());
        // A refusal is final: nothing more is read for this connection.
        reader.Append("GET / HTTP/1.1\r\n\r\n");
        EXPECT_EQ(reader.Parse(), RequestReader::Step::Refused);
    }
}

// Walks one request through its steps: HeaderDone, NeedMore while the body is missing, then
// Complete. A second HeaderDone in place of NeedMore would fail the test.
TEST(RequestReaderTest, TheHeaderIsReportedOnceBeforeTheBody) {
    RequestReader reader(kLimits);
    EXPECT_FALSE(reader.Started());
    reader.Append("POST /f HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    // Holding bytes is enough to count as started, even before the first Parse.
    EXPECT_TRUE(reader.Started());
    ASSERT_EQ(reader.Parse(), RequestReader::Step::HeaderDone);
    EXPECT_TRUE(reader.HeaderRead());
    // The fields can be read before any body byte has come, which a caller needs to answer an
    // Expect while the client still holds its body back.
    EXPECT_EQ(reader.request()[boost::beast::http::field::expect], "100-continue");
    EXPECT_EQ(reader.Parse(), RequestReader::Step::NeedMore);
    reader.Append("ok");
    ASSERT_EQ(reader.Parse(), RequestReader::Step::Complete);
    EXPECT_EQ(reader.request().body(), "ok");
    reader.Next();
    // With no bytes left over, Next brings the reader back to the state of a new one.
    EXPECT_FALSE(reader.Started());
    EXPECT_FALSE(reader.HeaderRead());
}

} // namespace
} // namespace atl::server
