/*
 * Works out how long a sound file plays, in seconds, from a few small reads and without decoding
 * any sound. Length looks at the first 12 bytes to choose between WAV and Ogg; the WAV path
 * divides the bytes of sound by the byte rate, the Ogg path divides a sample count by the sample
 * rate. A file that is too short or of another format gives nullopt.
 */
#include "engine/audio/AudioClipInfo.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace atl::engine {

namespace {

// Reads little-endian whatever the host's byte order: 44 AC 00 00 gives 0xAC44, or 44100. Widening
// before the shift keeps the top byte out of a signed int's sign bit.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint64_t U64(const unsigned char* p) { return std::uint64_t{U32(p)} | std::uint64_t{U32(p + 4)} << 32; }

std::vector<unsigned char> ReadRange(std::ifstream& in, std::streamoff offset, std::size_t count) {
    std::vector<unsigned char> out(count);
    // An earlier read past the end leaves the stream failed, and seekg would then do nothing. The
    // result is cut to the bytes really read, so callers must check its size.
    in.clear();
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

std::optional<double> WavLength(std::ifstream& in, std::uint64_t size) {
    // RIFF chunks after the 12-byte header: the "fmt " one gives the byte rate,
    // the "data" one the amount of sound.
    std::uint64_t pos = 12;
    std::uint32_t byteRate = 0;
    while (pos + 8 <= size) {
        const auto head = ReadRange(in, static_cast<std::streamoff>(pos), 8);
        if (head.size() < 8) return std::nullopt;
        const std::uint32_t chunkSize = U32(head.data() + 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            const auto fmt = ReadRange(in, static_cast<std::streamoff>(pos + 8), 16);
            if (fmt.size() < 16) return std::nullopt;
            byteRate = U32(fmt.data() + 8);
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            // Still 0 when no "fmt " chunk came before the sound; this also guards the division
            // below.
            if (byteRate == 0) return std::nullopt;
            // A streaming writer may leave the size open; what the file holds counts.
            const std::uint64_t available = size - (pos + 8);
            const std::uint64_t bytes = std::min<std::uint64_t>(chunkSize, available);
            // For example, 441000 bytes at 176400 bytes per second give 2.5 seconds.
            return static_cast<double>(bytes) / byteRate;
        }
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

std::optional<double> OggLength(std::ifstream& in, std::uint64_t size) {
    // The first page carries the codec's identification header (sample rate);
    // the last page's granule position is the number of samples played.
    const auto first = ReadRange(in, 0, 512);
    if (first.size() < 28) return std::nullopt;
    const std::size_t segments = first[26];
    // The 27-byte page header is followed by one length byte per segment, so with a single segment
    // the packet starts at 28. The 19 bytes required next cover every field read from either
    // codec's header.
    const std::size_t body = 27 + segments;
    if (first.size() < body + 19) return std::nullopt;
    const unsigned char* packet = first.data() + body;
    double rate = 0;
    std::uint64_t skip = 0;
    if (packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        rate = U32(packet + 12);
    } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
        rate = 48000;  // Opus granules always count 48 kHz samples
        skip = U16(packet + 10);
    } else {
        return std::nullopt;
    }
    if (rate <= 0) return std::nullopt;

    // An Ogg page is at most 65307 bytes long, so a tail of this size reaches back to the start of
    // the last page.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, 65536 + 27));
    const auto tail = ReadRange(in, static_cast<std::streamoff>(size - tailSize), tailSize);
    // Goes backwards from the last place where a whole page header fits, so the match nearest the
    // end is taken.
    for (std::size_t i = tail.size() >= 27 ? tail.size() - 27 : 0;; --i) {
        if (std::memcmp(tail.data() + i, "OggS", 4) == 0) {
            const std::uint64_t granule = U64(tail.data() + i + 6);
            if (granule == ~std::uint64_t{0}) return std::nullopt;  // no packet ends on this page
            // Opus counts its lead-in samples in the granule: 96312 with a skip of 312 leaves
            // 96000, or 2 seconds. A granule below the skip gives 0, where the unsigned
            // subtraction would wrap.
            return static_cast<double>(granule > skip ? granule - skip : 0) / rate;
        }
        if (i == 0) break;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> AudioClipInfo::Length(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    // Also catches the -1 that tellg returns on failure.
    if (end < 12) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(end);
    const auto magic = ReadRange(in, 0, 12);
    if (magic.size() < 12) return std::nullopt;
    if (std::memcmp(magic.data(), "RIFF", 4) == 0 && std::memcmp(magic.data() + 8, "WAVE", 4) == 0) {
        return WavLength(in, size);
    }
    if (std::memcmp(magic.data(), "OggS", 4) == 0) return OggLength(in, size);
    return std::nullopt;
}

} // namespace atl::engine
