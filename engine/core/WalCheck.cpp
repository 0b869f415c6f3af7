#include "engine/core/WalCheck.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Layout of SQLite's write-ahead log (https://www.sqlite.org/fileformat2.html#walformat).
constexpr std::uint32_t walMagic = 0x377f0682;  ///< low bit set: checksums in big-endian words
constexpr std::uint32_t walVersion = 3007000;
constexpr std::size_t headerSize = 32;
constexpr std::size_t frameHeaderSize = 24;

std::uint32_t Big32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

std::uint32_t Little32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
    return (u(3) << 24) | (u(2) << 16) | (u(1) << 8) | u(0);
}

struct Sum {
    std::uint32_t s1 = 0, s2 = 0;
    bool operator==(const Sum&) const = default;
};

// SQLite's running checksum over pairs of 32-bit words; `bytes` is a multiple of 8 long.
Sum Checksum(std::string_view bytes, bool bigEndian, Sum sum) {
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        std::uint32_t x0 = bigEndian ? Big32(bytes, i) : Little32(bytes, i);
        std::uint32_t x1 = bigEndian ? Big32(bytes, i + 4) : Little32(bytes, i + 4);
        sum.s1 += x0 + sum.s2;
        sum.s2 += x1 + sum.s1;
    }
    return sum;
}

bool PowerOfTwoPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

std::string CheckWal(std::string_view bytes, std::uint32_t dbPageSize) {
    if (bytes.empty()) return {};  // a log that was never written to, or was reset
    if (bytes.size() < headerSize) return Str("the write-ahead log is ", bytes.size(), " bytes, shorter than its header");
    std::uint32_t magic = Big32(bytes, 0);
    if ((magic & ~1u) != walMagic) return "the write-ahead log does not start with its mark";
    bool bigEndian = magic & 1u;
    if (Big32(bytes, 4) != walVersion) return Str("the write-ahead log has format version ", Big32(bytes, 4));
    std::uint32_t pageSize = Big32(bytes, 8);
    if (!PowerOfTwoPageSize(pageSize)) return Str("the write-ahead log names a page size of ", pageSize);
    if (dbPageSize != 0 && pageSize != dbPageSize)
        return Str("the write-ahead log's pages are ", pageSize, " bytes, the database's ", dbPageSize);
    std::uint32_t salt1 = Big32(bytes, 16), salt2 = Big32(bytes, 20);
    Sum sum = Checksum(bytes.substr(0, 24), bigEndian, {});
    if (sum != Sum{Big32(bytes, 24), Big32(bytes, 28)}) return "the write-ahead log's header fails its checksum";

    const std::size_t frameSize = frameHeaderSize + pageSize;
    const std::size_t frames = (bytes.size() - headerSize) / frameSize;
    auto at = [&](std::size_t frame) { return headerSize + frame * frameSize; };
    auto saltsMatch = [&](std::size_t frame) {
        return Big32(bytes, at(frame) + 8) == salt1 && Big32(bytes, at(frame) + 12) == salt2;
    };
    for (std::size_t k = 0; k < frames; ++k) {
        std::size_t offset = at(k);
        if (!saltsMatch(k)) {
            // Frames left from before the log was last reset: SQLite stops reading here, and all
            // of their content is already in the database. Only a first frame from no known
            // generation (a reset adds one to the first salt) is damage.
            if (k == 0 && Big32(bytes, offset + 8) + 1 != salt1)
                return "the write-ahead log's first frame does not carry the header's salt";
            return {};
        }
        Sum next = Checksum(bytes.substr(offset, 8), bigEndian, sum);
        next = Checksum(bytes.substr(offset + frameHeaderSize, pageSize), bigEndian, next);
        bool valid = Big32(bytes, offset) != 0 && next == Sum{Big32(bytes, offset + 16), Big32(bytes, offset + 20)};
        if (!valid) {
            if (k == 0) return "the write-ahead log's first frame fails its checksum";
            // A frame of this generation written after the bad one proves the bad one was
            // complete: it was damaged later, and SQLite would drop every commit after it.
            for (std::size_t j = k + 1; j < frames; ++j)
                if (saltsMatch(j))
                    return Str("frame ", k + 1, " of the write-ahead log fails its checksum, and ", frames - k - 1,
                               " frames follow it");
            return {};  // the last, uncommitted frame was cut short
        }
        sum = next;
    }
    return {};
}

}  // namespace engine
