#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace atl::server {

/// What one request may take. Every limit is enforced while the bytes
/// arrive, so a connection never makes the server hold more than about
/// maxHeaderBytes + maxBodyBytes + one read.
struct RequestLimits {
    /// The request line and header fields; also the trailer fields of a
    /// chunked body.
    std::size_t maxHeaderBytes = 8 * 1024;
    /// The body, counted after any chunked coding is taken off.
    std::size_t maxBodyBytes = 64 * 1024;
    /// One chunk-size line of a chunked body (size, extensions, no CRLF).
    std::size_t maxChunkLineBytes = 1024;
};

/// A request turned down before it was read to its end. The answer is sent
/// with "Connection: close" and the connection is closed after it: once the
/// framing is in doubt, no later byte can be trusted to start a request.
struct RequestRefusal {
    int status = 400;
    /// The error status of the answer body ("INVALID_ARGUMENT", ...).
    std::string_view code;
    std::string message;
};

/// Reads the HTTP/1.1 requests of one connection from its bytes, with no
/// socket: the connection (or a test, or a fuzzer) puts bytes in and asks
/// what they make. Framing is strict, as a server behind other parties'
/// proxies needs it to be:
///  - a Transfer-Encoding other than exactly "chunked", one beside a
///    Content-Length, or one on an HTTP/1.0 request is refused (400): the
///    length of the body could not be known for sure, and whatever bytes
///    followed would be read as a request of someone else's making;
///  - the header block, every chunk-size line and the trailer fields are held
///    to their limits however the bytes are split (431, 400, 431), the body
///    to its limit with or without chunks (413);
///  - trailer fields are read and dropped, never merged into the header.
/// Bytes after a complete request stay buffered for the next one
/// (pipelining). One thread at a time.
class RequestReader {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    enum class Step {
        /// The bytes so far end inside a request: read more.
        NeedMore,
        /// The header has just been read and passed the framing checks (once
        /// per request, before its body); call Parse again to go on.
        HeaderDone,
        /// request() is complete.
        Complete,
        /// refusal() says why; the connection must be closed after the answer.
        Refused,
    };

    explicit RequestReader(RequestLimits limits);
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    /// Room for the next read from the socket; Commit what was read into it.
    [[nodiscard]] boost::asio::mutable_buffer Prepare();
    void Commit(std::size_t bytes);
    /// Appends `bytes` (tests, fuzzing).
    void Append(std::string_view bytes);

    /// Parses what has been committed so far.
    [[nodiscard]] Step Parse();

    /// Starts on the next request of the connection; bytes already buffered
    /// after the last one are kept.
    void Next();

    /// Some byte of the current request has arrived.
    [[nodiscard]] bool Started() const;
    /// The header of the current request is read.
    [[nodiscard]] bool HeaderRead() const { return headerDone_; }
    /// Bytes buffered and not yet taken by the parser.
    [[nodiscard]] std::size_t Buffered() const { return buffer_.size(); }

    /// The current request: its header once HeaderDone, all of it once
    /// Complete. Valid until Next.
    [[nodiscard]] Request& request() { return parser_->get(); }
    /// Valid once Refused.
    [[nodiscard]] const RequestRefusal& refusal() const { return refusal_; }

private:
    Step Refuse(int status, std::string_view code, std::string message);
    Step RefuseForParser(const boost::system::error_code& ec);
    [[nodiscard]] bool FramingAllowed();
    /// Before the parser looks at a chunk-size line: holds the line and, for
    /// the last chunk, the trailer fields to their limits. NeedMore when the
    /// line is not all there yet (and still within its limit); otherwise none,
    /// with `feed` cut to the bytes the parser may see in this step.
    [[nodiscard]] std::optional<Step> CheckChunkLine(std::size_t& feed);
    void DropTrailerFields();

    RequestLimits limits_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::function<void(std::uint64_t, boost::beast::string_view, boost::system::error_code&)> onChunk_;
    RequestRefusal refusal_;
    std::optional<Step> final_;
    bool headerDone_ = false;
    std::size_t headerBytes_ = 0;
    std::size_t headerFields_ = 0;
    // A chunked body: the parser is at a chunk-size line (not inside a
    // chunk's data), and how much of the current chunk's data is still due.
    bool chunked_ = false;
    bool atChunkLine_ = false;
    bool firstChunk_ = true;
    std::uint64_t chunkLeft_ = 0;
};

} // namespace atl::server
