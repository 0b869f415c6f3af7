/*
 * Turns a recorded run into checksummed bytes and back, stores them on disk, and interpolates
 * poses for playback. Write encodes the run and replaces the file by a rename; Read checks the
 * file's kind and size, then hands its bytes to Decode. Encode and Decode must agree field by
 * field, so a change to the layout needs both, the size constants and a new version. Failures come
 * back as a reason in the caller's error string.
 */
#include "game/aids/GhostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace game {

namespace {

// Layout, little-endian: magic, version, level, truck, time in ms, poses a second, pose count;
// then per pose x, y, z (32-bit floats) and the rotation's x, y, z, w (16-bit, of 32767); then a
// CRC-32 of all that comes before it.
constexpr char magic[8] = {'D', 'H', 'G', 'H', 'O', 'S', 'T', 0};
constexpr std::uint32_t version = 1;
constexpr size_t headerBytes = 8 + 6 * 4;
constexpr size_t poseBytes = 3 * 4 + 4 * 2;
// The largest file Read will load: 32 header bytes, 36000 poses of 20 bytes and 4 for the
// checksum, 720036 in all.
constexpr size_t maxFileBytes = headerBytes + GhostFile::maxPoses * poseBytes + 4;

// Table-driven CRC-32 over the first `length` bytes. The length is separate so that Decode can
// leave out the stored checksum at the end. The table is built on the first call and kept.
std::uint32_t Crc32(const std::string& bytes, size_t length) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutF32(std::string& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
// Stores a value from -1 to 1 in two bytes, low byte first: 0.5 gives 16384, written as 00 40. The
// clamp matters because rounding can leave a normalized component slightly above 1, and the scaled
// result must fit 16 bits.
void PutI16(std::string& out, float unit) {
    auto v = static_cast<std::int16_t>(std::lround(std::clamp(unit, -1.0f, 1.0f) * 32767));
    auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

// Walks through the bytes, each read moving `at` on. It does no bounds checks of its own: Decode
// must prove the size first. It holds a reference, so the string has to outlive it.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    std::uint32_t U32() {
        std::uint32_t v = 0;
        // Through unsigned char first, since a signed char of 0x80 or more would widen with ones
        // and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 4;
        return v;
    }
    float F32() {
        std::uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    float I16() {
        auto u = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
        at += 2;
        return static_cast<std::int16_t>(u) / 32767.0f;
    }
};

// Lets a caller set the reason and return none in one statement.
std::optional<GhostRun> Refuse(std::string& error, std::string reason) {
    error = std::move(reason);
    return std::nullopt;
}

}  // namespace

GhostPose GhostRun::At(float t) const {
    if (poses.empty()) return {};
    // At 10 poses a second, t = 1.25 gives index 12.5: halfway between poses 12 and 13. A negative
    // t counts as 0.
    float index = std::max(0.0f, t) * GhostFile::posesPerSecond;
    size_t i = static_cast<size_t>(index);
    // Pose i + 1 must exist to blend towards; from the last pose on, the ghost stays there.
    if (i + 1 >= poses.size()) return poses.back();
    float k = index - static_cast<float>(i);
    return {glm::mix(poses[i].position, poses[i + 1].position, k), glm::slerp(poses[i].rotation, poses[i + 1].rotation, k)};
}

std::string GhostFile::PathFor(const std::string& dataDir, int level) {
    return (fs::path(dataDir) / "ghosts" / ("level" + std::to_string(level) + ".ghost")).string();
}

std::string GhostFile::Encode(const GhostRun& run) {
    std::string out(magic, sizeof magic);
    PutU32(out, version);
    PutU32(out, static_cast<std::uint32_t>(run.level));
    PutU32(out, static_cast<std::uint32_t>(run.truck));
    PutU32(out, static_cast<std::uint32_t>(std::lround(run.seconds * 1000)));
    PutU32(out, posesPerSecond);
    PutU32(out, static_cast<std::uint32_t>(run.poses.size()));
    for (const GhostPose& p : run.poses) {
        PutF32(out, p.position.x);
        PutF32(out, p.position.y);
        PutF32(out, p.position.z);
        // Normalized first, because the 16-bit form only covers components from -1 to 1.
        engine::Quat q = glm::normalize(p.rotation);
        PutI16(out, q.x);
        PutI16(out, q.y);
        PutI16(out, q.z);
        PutI16(out, q.w);
    }
    // The checksum is computed before PutU32 appends to `out`, so it covers everything but itself.
    PutU32(out, Crc32(out, out.size()));
    return out;
}

// Checks from cheap to costly, each guarding the next: the minimum size allows reading the header,
// the count limit bounds the size sum and the reserve, and the exact size makes the pose reads
// stay inside the bytes. Only then are the checksum and the values looked at.
std::optional<GhostRun> GhostFile::Decode(const std::string& bytes, std::string& error) {
    if (bytes.size() < headerBytes + 4) return Refuse(error, "shorter than its header");
    if (std::memcmp(bytes.data(), magic, sizeof magic) != 0) return Refuse(error, "not a ghost file");
    Reader in{bytes, sizeof magic};
    if (std::uint32_t v = in.U32(); v != version) return Refuse(error, "version " + std::to_string(v) + ", not 1");
    GhostRun run;
    run.level = static_cast<int>(in.U32());
    run.truck = static_cast<int>(in.U32());
    std::uint32_t ms = in.U32();
    std::uint32_t rate = in.U32();
    std::uint32_t count = in.U32();
    // GhostRun::At works with the constant rate, so a run recorded at another would play at the
    // wrong speed.
    if (rate != posesPerSecond) return Refuse(error, "poses at " + std::to_string(rate) + " a second");
    if (count == 0 || count > maxPoses) return Refuse(error, "a pose count of " + std::to_string(count));
    if (bytes.size() != headerBytes + count * poseBytes + 4)
        return Refuse(error, std::to_string(bytes.size()) + " bytes for " + std::to_string(count) + " poses (cut short or run on)");
    Reader tail{bytes, bytes.size() - 4};
    if (tail.U32() != Crc32(bytes, bytes.size() - 4)) return Refuse(error, "its checksum does not match");
    if (ms == 0 || ms > 24u * 3600 * 1000) return Refuse(error, "a time of " + std::to_string(ms) + " ms");
    run.seconds = ms / 1000.0f;
    run.poses.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        GhostPose p;
        // Braces evaluate from left to right, so x, y and z are read in file order; function
        // arguments in parentheses would have no such guarantee.
        p.position = {in.F32(), in.F32(), in.F32()};
        float x = in.I16(), y = in.I16(), z = in.I16(), w = in.I16();
        // The constructor takes w first, while the file holds it last.
        engine::Quat q(w, x, y, z);
        float length = glm::length(q);
        bool sane = std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z) &&
                    std::abs(p.position.x) < 1e5f && std::abs(p.position.y) < 1e5f && std::abs(p.position.z) < 1e5f;
        // A stored unit rotation comes back with a length near 1. The lower bound also keeps a
        // zero rotation from reaching the division below.
        if (!sane || length < 0.5f) return Refuse(error, "pose " + std::to_string(i) + " is not a place");
        p.rotation = q / length;
        run.poses.push_back(p);
    }
    return run;
}

bool GhostFile::Write(const std::string& path, const GhostRun& run, std::string& error) {
    std::error_code ec;
    // A failure here is not reported itself; opening the temporary file then fails and gives the
    // reason.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string bytes = Encode(run);
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from `done`; one
        // interrupted by a signal is tried again.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // On disk before the rename, so the name never points at a half-written file.
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // Built before close, which may change errno.
    std::string reason = ok ? "" : std::string("cannot write ") + temporary + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) ok = false, reason = "cannot close " + temporary;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false, reason = "cannot rename onto " + path + ": " + std::strerror(errno);
    if (!ok) {
        fs::remove(temporary, ec);
        error = reason;
        return false;
    }
    // The rename itself is kept once the folder is on disk too.
    if (int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<GhostRun> GhostFile::Read(const std::string& path, std::string& error) {
    std::error_code ec;
    // GhostReplay::Start compares this exact text to stay silent about a missing ghost; change
    // both together.
    if (!fs::is_regular_file(path, ec)) return Refuse(error, "no ghost yet");
    auto size = fs::file_size(path, ec);
    if (ec || size > maxFileBytes) return Refuse(error, "larger than any ghost (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(error, "cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Decode(bytes.str(), error);
}

}  // namespace game
