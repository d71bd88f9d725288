#include "server/http/RequestReader.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <limits>

namespace atl::server {

namespace http = boost::beast::http;

namespace {

// Reads take what the buffer has room for, at least kMinRead (a whole small
// request in one read) and at most kMaxRead (so that an idle connection and
// a fast sender both keep a small buffer).
constexpr std::size_t kMinRead = 1024;
constexpr std::size_t kMaxRead = 16 * 1024;
// A buffer that grew past this for one request is given back before the next.
constexpr std::size_t kShrinkAbove = 64 * 1024;

std::string_view View(boost::beast::string_view text) { return {text.data(), text.size()}; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

RequestReader::RequestReader(RequestLimits limits) : limits_(limits) {
    onChunk_ = [this](std::uint64_t size, boost::beast::string_view, boost::system::error_code& ec) {
        ec = {};
        if (size == 0) return; // the last chunk: the request completes in the same step
        atChunkLine_ = false;
        firstChunk_ = false;
        chunkLeft_ = size;
    };
    Next();
}

boost::asio::mutable_buffer RequestReader::Prepare() {
    const std::size_t room = buffer_.capacity() - buffer_.size();
    return buffer_.prepare(std::clamp(room, kMinRead, kMaxRead));
}

void RequestReader::Commit(std::size_t bytes) { buffer_.commit(bytes); }

void RequestReader::Append(std::string_view bytes) {
    auto room = buffer_.prepare(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(room.data()));
    buffer_.commit(bytes.size());
}

void RequestReader::Next() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(
        std::min<std::size_t>(limits_.maxHeaderBytes, std::numeric_limits<std::uint32_t>::max())));
    parser_->body_limit(static_cast<std::uint64_t>(limits_.maxBodyBytes));
    // One step per put: the chunk bookkeeping below needs to know whether a
    // step read a chunk-size line or a chunk's data.
    parser_->eager(false);
    parser_->on_chunk_header(onChunk_);
    refusal_ = {};
    final_.reset();
    headerDone_ = false;
    headerBytes_ = 0;
    headerFields_ = 0;
    chunked_ = false;
    atChunkLine_ = false;
    firstChunk_ = true;
    chunkLeft_ = 0;
    if (buffer_.size() == 0 && buffer_.capacity() > kShrinkAbove) buffer_.shrink_to_fit();
}

bool RequestReader::Started() const { return buffer_.size() > 0 || parser_->got_some(); }

RequestReader::Step RequestReader::Parse() {
    if (final_) return *final_;
    for (;;) {
        if (parser_->is_done()) {
            DropTrailerFields();
            final_ = Step::Complete;
            return Step::Complete;
        }
        std::size_t feed = buffer_.size();
        if (chunked_ && atChunkLine_) {
            if (auto step = CheckChunkLine(feed)) return *step;
        }
        if (buffer_.size() == 0) return Step::NeedMore;

        const bool readingData = chunked_ && !atChunkLine_;
        const bool readingHeader = !headerDone_;
        boost::system::error_code ec;
        const std::size_t used = parser_->put(boost::asio::buffer(buffer_.data().data(), feed), ec);
        buffer_.consume(used);
        if (readingHeader) headerBytes_ += used;
        if (readingData) {
            chunkLeft_ -= std::min<std::uint64_t>(chunkLeft_, used);
            if (chunkLeft_ == 0) atChunkLine_ = true;
        }
        if (ec == http::error::need_more) {
            // The parser was shown a whole chunk-size line (or the last one
            // with its trailer) and still wants more: the line does not
            // parse (an unterminated quote in an extension, say). Asked
            // again it would count the chunk against the body limit again.
            if (!readingData && chunked_ && atChunkLine_) {
                return Refuse(400, "INVALID_ARGUMENT", "malformed HTTP request: bad chunk extension");
            }
            // The parser takes the header's complete fields as it goes and
            // holds only the rest to the limit: the limit is on the whole.
            if (readingHeader && headerBytes_ + buffer_.size() >= limits_.maxHeaderBytes) {
                return RefuseForParser(http::error::header_limit);
            }
            return Step::NeedMore;
        }
        if (ec) return RefuseForParser(ec);
        if (!headerDone_ && parser_->is_header_done()) {
            headerDone_ = true;
            if (headerBytes_ > limits_.maxHeaderBytes) return RefuseForParser(http::error::header_limit);
            const auto& fields = parser_->get();
            headerFields_ = static_cast<std::size_t>(std::distance(fields.begin(), fields.end()));
            if (!FramingAllowed()) return Step::Refused;
            chunked_ = parser_->chunked();
            atChunkLine_ = chunked_;
            return Step::HeaderDone;
        }
        if (used == 0 && !parser_->is_done()) return Step::NeedMore;
    }
}

bool RequestReader::FramingAllowed() {
    const auto& header = parser_->get();
    bool transferCoding = false;
    std::size_t codings = 0;
    bool onlyChunked = true;
    for (const auto& field : header) {
        if (field.name() != http::field::transfer_encoding) continue;
        transferCoding = true;
        // A list of codings; empty elements are allowed and mean nothing.
        std::string_view list = View(field.value());
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            std::string_view element = list.substr(0, comma);
            list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
            while (!element.empty() && (element.front() == ' ' || element.front() == '\t')) element.remove_prefix(1);
            while (!element.empty() && (element.back() == ' ' || element.back() == '\t')) element.remove_suffix(1);
            if (element.empty()) continue;
            ++codings;
            if (!boost::beast::iequals(boost::beast::string_view(element.data(), element.size()), "chunked")) {
                onlyChunked = false;
            }
        }
    }
    if (!transferCoding) return true;
    if (header.count(http::field::content_length) > 0) {
        Refuse(400, "INVALID_ARGUMENT", "a request cannot have both Content-Length and Transfer-Encoding");
        return false;
    }
    if (header.version() < 11) {
        Refuse(400, "INVALID_ARGUMENT", "Transfer-Encoding needs HTTP/1.1");
        return false;
    }
    if (codings != 1 || !onlyChunked || !parser_->chunked()) {
        Refuse(400, "INVALID_ARGUMENT", "the only transfer coding accepted is chunked, alone");
        return false;
    }
    return true;
}

std::optional<RequestReader::Step> RequestReader::CheckChunkLine(std::size_t& feed) {
    const auto data = buffer_.data();
    const std::string_view pending(static_cast<const char*>(data.data()), data.size());
    if (pending.empty()) return Step::NeedMore;
    std::size_t start = 0;
    if (!firstChunk_) {
        // The CRLF that ends the previous chunk's data comes first.
        if (pending.size() < 2) return Step::NeedMore;
        if (pending.substr(0, 2) != "\r\n") return RefuseForParser(http::error::bad_chunk);
        start = 2;
    }
    const std::size_t eol = pending.find("\r\n", start);
    // A line still on its way may end in the CR of its CRLF, which is not
    // part of it: the verdict must not depend on where the reads split.
    const std::size_t line = eol != std::string_view::npos ? eol - start
                             : pending.back() == '\r'       ? pending.size() - 1 - start
                                                            : pending.size() - start;
    if (line > limits_.maxChunkLineBytes) {
        return Refuse(400, "INVALID_ARGUMENT",
                      "a chunk-size line is over " + std::to_string(limits_.maxChunkLineBytes) + " bytes");
    }
    if (eol == std::string_view::npos) return Step::NeedMore;

    // The last chunk (a size of zeros) is followed by the trailer fields and
    // an empty line, which the parser wants all at once.
    std::size_t digits = start;
    while (digits < eol && IsHexDigit(pending[digits])) ++digits;
    const bool last = digits > start && std::all_of(pending.begin() + static_cast<std::ptrdiff_t>(start),
                                                    pending.begin() + static_cast<std::ptrdiff_t>(digits),
                                                    [](char c) { return c == '0'; });
    // The parser is shown the line alone (or the last one with its
    // trailer): it reads chunk extensions up to the end of what it is given,
    // and what it made of them would depend on the bytes after the line.
    if (!last) {
        feed = eol + 2;
        return std::nullopt;
    }
    const std::size_t end = pending.find("\r\n\r\n", eol);
    const std::size_t trailer = (end == std::string_view::npos ? pending.size() : end + 4) - (eol + 2);
    if (trailer > limits_.maxHeaderBytes) {
        return Refuse(431, "RESOURCE_EXHAUSTED",
                      "the trailer fields are over " + std::to_string(limits_.maxHeaderBytes) + " bytes");
    }
    if (end == std::string_view::npos) return Step::NeedMore;
    feed = end + 4;
    return std::nullopt;
}

void RequestReader::DropTrailerFields() {
    if (!chunked_) return;
    auto& fields = parser_->get();
    std::size_t index = 0;
    for (auto it = fields.begin(); it != fields.end();) {
        if (index++ >= headerFields_) {
            it = fields.erase(it);
        } else {
            ++it;
        }
    }
}

RequestReader::Step RequestReader::RefuseForParser(const boost::system::error_code& ec) {
    if (ec == http::error::header_limit) {
        return Refuse(431, "RESOURCE_EXHAUSTED",
                      "the request header is over " + std::to_string(limits_.maxHeaderBytes) + " bytes");
    }
    if (ec == http::error::body_limit) {
        return Refuse(413, "RESOURCE_EXHAUSTED",
                      "the request body is over " + std::to_string(limits_.maxBodyBytes) + " bytes");
    }
    return Refuse(400, "INVALID_ARGUMENT", "malformed HTTP request: " + ec.message());
}

RequestReader::Step RequestReader::Refuse(int status, std::string_view code, std::string message) {
    refusal_ = {status, code, std::move(message)};
    final_ = Step::Refused;
    return Step::Refused;
}

} // namespace atl::server
