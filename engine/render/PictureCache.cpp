/*
 * Stores painted pictures as files in one folder per build identity and hands them back only after
 * checking them. Open sets the folder in the state that Find and Keep share without a lock; until
 * then Find returns nothing and Keep does nothing. Both name a picture's file by a hash of its
 * key, so the file repeats the full key and identity for Find to compare. Keep writes header, key,
 * identity and pixels in that order, and Find must read them back in the same order. The first
 * Keep after an Open also tidies the neighbouring build folders.
 */
#include "engine/render/PictureCache.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char magic[8] = {'D', 'H', 'P', 'I', 'C', 'T', '1', '\n'};
constexpr std::uint32_t maxKeyBytes = 4096;
constexpr std::uint32_t maxIdentityBytes = 4096;
constexpr std::uintmax_t folderLimit = 256u << 20;  ///< bytes of pictures kept for one build
constexpr std::size_t otherBuildsKept = 3;          ///< the latest written, beside this build's

// Written to disk as it lies in memory, in the machine's own byte order. The fields add up to 32
// bytes with no padding; changing them changes the file format, so the magic must change too. With
// a 10-byte key and a 41-byte identity, a 2 by 2 picture's file is 32 + 10 + 41 + 16 = 99 bytes.
struct Header {
    char magic[8];
    std::uint32_t keyBytes;
    std::uint32_t identityBytes;
    std::int32_t width;
    std::int32_t height;
    std::uint64_t checksum;  ///< of the pixels
};

struct State {
    fs::path folder;         ///< this build's folder; empty when closed
    std::string identity;
    bool tidied = false;     ///< other builds' folders removed, this one's size known
    std::uintmax_t bytes = 0;
    bool writeFailed = false;  ///< logged once
};

// Built on first use. Close assigns over the object, so a reference taken earlier stays valid but
// then sees the cleared values.
State& S() {
    static State state;
    return state;
}

/// A fast 64-bit checksum in the manner of xxHash: enough to catch a torn or damaged file.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ull, p2 = 0xC2B2AE3D27D4EB4Full, p3 = 0x165667B19E3779F9ull;
    std::uint64_t lanes[4] = {p1 + p2, p2, 0, 0 - p1};
    std::size_t i = 0;
    // Whole 32-byte blocks feed four independent lanes, and the bytes left over are mixed in
    // singly below: 70 bytes make two blocks and 6 single bytes.
    for (; i + 32 <= size; i += 32) {
        for (int l = 0; l < 4; ++l) {
            std::uint64_t v;
            // Copied because the data need not be aligned for a 64-bit read.
            std::memcpy(&v, data + i + 8 * l, 8);
            lanes[l] = std::rotl(lanes[l] + v * p2, 31) * p1;
        }
    }
    std::uint64_t h = size * p3;
    for (std::uint64_t lane : lanes) h = std::rotl(h ^ (std::rotl(lane * p2, 31) * p1), 27) * p1 + p3;
    for (; i < size; ++i) h = std::rotl(h ^ (data[i] * p3), 11) * p1;
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p3;
    h ^= h >> 32;
    return h;
}

std::uint64_t Checksum(std::string_view text) {
    return Checksum(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Fills from the last digit backwards, so the text keeps its leading zeros and is 16 characters
// long for any value: 42 gives "000000000000002a". Folder names and the byte digits in AddBuildId
// rely on that fixed width.
std::string Hex(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 15];
    return text;
}

// Tidy deletes only folders that pass this test, so it must match what Hex produces; anything else
// beside them is left alone.
bool IsBuildFolderName(const std::string& name) {
    return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

fs::path FileFor(const std::string& key) { return S().folder / (Hex(Checksum(key)) + ".pic"); }

/// Whether the painting could run this object's code: the program itself and the runtime and
/// maths libraries. The GL driver and the rest cannot change a painted pixel.
bool PaintsWith(const char* name) {
    if (!name || !*name) return true;  // the program
    std::string_view file = name;
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    // Matching the start lets version suffixes through: "/usr/lib/libm.so.6" is cut to
    // "libm.so.6", which begins with "libm.so".
    for (std::string_view lib : {"libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "libmvec.so"})
        if (file.starts_with(lib)) return true;
    return false;
}

// Called by dl_iterate_phdr for each loaded object, appending to the string behind `out`.
// Returning 0 goes on to the next object; returning 1 stops the walk and makes BuildIdentity come
// back empty.
int AddBuildId(dl_phdr_info* info, std::size_t, void* out) {
    if (!PaintsWith(info->dlpi_name)) return 0;
    std::string& identity = *static_cast<std::string*>(out);
    bool found = false;
    for (int i = 0; i < info->dlpi_phnum && !found; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const std::size_t align = segment.p_align == 8 ? 8 : 4;
        // Name and description are each padded to the segment's alignment: with 4, a length of 5
        // takes up 8 bytes. The padding must be stepped over to land on the next note.
        auto round = [align](std::size_t n) { return (n + align - 1) & ~(align - 1); };
        const char* at = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        const char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const char* name = at + sizeof(ElfW(Nhdr));
            const char* desc = name + round(note->n_namesz);
            // A note whose description would run past the segment ends the search here, before its
            // bytes are read.
            if (desc + note->n_descsz > end) break;
            // The 4 counts the terminating zero of "GNU". Other owners may use the same type
            // number, so the name is compared too.
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                for (std::size_t b = 0; b < note->n_descsz; ++b)
                    identity += Hex(static_cast<unsigned char>(desc[b])).substr(14);
                found = true;
                break;
            }
            at = desc + round(note->n_descsz);
        }
    }
    if (!found) {
        // No build id: the file's name, size and change time stand for it.
        std::string path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "/proc/self/exe";
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return 1;  // cannot tell this code apart: give up
        identity += path + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                    std::to_string(st.st_mtim.tv_nsec);
    }
    // Ends each object's part, so the ids of neighbouring objects cannot run together into the
    // same text.
    identity += ';';
    return 0;
}

/// Removes all but the latest few other builds' folders and adds up this one's, the first time
/// this run writes. Builds played side by side (two versions, a developer's trees) keep theirs.
void Tidy() {
    State& s = S();
    if (s.tidied) return;
    // Set before the work, so a folder that cannot be listed is not tried again at every Keep.
    s.tidied = true;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(s.folder.parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        if (entry.path() != s.folder && IsBuildFolderName(name) && entry.is_directory(ec))
            others.emplace_back(entry.last_write_time(ec), entry.path());
    }
    // Newest first, so the indices from otherBuildsKept on are the oldest: of five other folders,
    // those at 3 and 4 go.
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = otherBuildsKept; i < others.size(); ++i) fs::remove_all(others[i].second, ec);
    s.bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(s.folder, ec))
        if (entry.is_regular_file(ec)) s.bytes += entry.file_size(ec);
}

/// Reads exactly `size` bytes; false at a short read or an error.
bool ReadAll(int fd, void* into, std::size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        // A read may deliver less than asked for, so the loop moves on by what came. A signal that
        // interrupts it before any data arrives is not an error, and 0 means the file ended early.
        ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* from, std::size_t size) {
    const auto* at = static_cast<const char*>(from);
    while (size > 0) {
        ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Returns nullopt so that Find can log and give up in one statement.
std::nullopt_t Damaged(const fs::path& file, const std::string& reason) {
    Log::Warning("Picture cache: " + file.string() + " " + reason + "; the picture is painted afresh");
    return std::nullopt;
}

}  // namespace

std::string PictureCache::BuildIdentity() {
    std::string identity;
    if (dl_iterate_phdr(AddBuildId, &identity) != 0) return {};
    return identity;
}

std::string PictureCache::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/dinohaul/pictures";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/dinohaul/pictures";
    return {};
}

void PictureCache::Open(const std::string& folder) {
    std::string identity = BuildIdentity();
    if (identity.empty()) {
        Log::Warning("Picture cache: this build cannot be told apart from others; pictures are painted at each start");
        // Drops a folder opened earlier too, so a failed Open does not leave the old one in use.
        Close();
        return;
    }
    Open(folder, identity);
}

void PictureCache::Open(const std::string& folder, const std::string& identity) {
    // Resets the size count and the tidied and writeFailed flags as well, so they start anew for
    // the new folder. The folder itself is not made until the first Keep.
    Close();
    if (folder.empty() || identity.empty()) return;
    State& s = S();
    s.identity = identity;
    s.folder = fs::path(folder) / Hex(Checksum(identity));
}

void PictureCache::Close() { S() = State(); }

bool PictureCache::IsOpen() { return !S().folder.empty(); }

std::optional<Bitmap> PictureCache::Find(const std::string& key, int width, int height) {
    if (!IsOpen() || width <= 0 || height <= 0) return std::nullopt;
    const fs::path file = FileFor(key);
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a named pipe; the regular
    // file check below then turns it away.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;  // not painted yet
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    const State& s = S();
    struct stat st {};
    Header header{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Damaged(file, "is not a regular file");
    if (!ReadAll(fd, &header, sizeof header) || std::memcmp(header.magic, magic, sizeof magic) != 0 ||
        header.keyBytes > maxKeyBytes || header.identityBytes > maxIdentityBytes || header.width <= 0 ||
        header.height <= 0 || header.width > 1 << 15 || header.height > 1 << 15)
        return Damaged(file, "has no picture header");
    const std::size_t pixelBytes = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4;
    // Compared before the strings and the bitmap are allocated, so a damaged header cannot ask for
    // more memory than the file's real length accounts for.
    if (static_cast<std::uintmax_t>(st.st_size) != sizeof header + header.keyBytes + header.identityBytes + pixelBytes)
        return Damaged(file, "is " + std::to_string(st.st_size) + " bytes, not the length its header gives");
    std::string storedKey(header.keyBytes, '\0'), storedIdentity(header.identityBytes, '\0');
    if (!ReadAll(fd, storedKey.data(), storedKey.size()) || !ReadAll(fd, storedIdentity.data(), storedIdentity.size()))
        return Damaged(file, "is cut short");
    // A whole file of another picture (another size under the same key, or a key of the same
    // hash) is not damage, but it is not this picture either.
    if (storedKey != key || storedIdentity != s.identity || header.width != width || header.height != height)
        return std::nullopt;
    Bitmap picture(width, height);
    if (!ReadAll(fd, picture.Pixels().data(), pixelBytes)) return Damaged(file, "is cut short");
    if (Checksum(picture.Pixels().data(), pixelBytes) != header.checksum)
        return Damaged(file, "does not match its checksum");
    return picture;
}

void PictureCache::Keep(const std::string& key, const Bitmap& picture) {
    // The same key and identity limits as in Find, which would take a file beyond them for a
    // damaged one.
    if (!IsOpen() || picture.Empty() || key.size() > maxKeyBytes || S().identity.size() > maxIdentityBytes) return;
    State& s = S();
    std::error_code ec;
    fs::create_directories(s.folder, ec);
    // Must come before the limit check, since it sets the byte count that check uses.
    Tidy();
    const std::size_t pixelBytes = picture.Pixels().size();
    const std::uintmax_t fileBytes = sizeof(Header) + key.size() + s.identity.size() + pixelBytes;
    if (s.bytes + fileBytes > folderLimit) return;  // full: later pictures are painted at each start

    Header header{};
    std::memcpy(header.magic, magic, sizeof magic);
    header.keyBytes = static_cast<std::uint32_t>(key.size());
    header.identityBytes = static_cast<std::uint32_t>(s.identity.size());
    header.width = picture.Width();
    header.height = picture.Height();
    header.checksum = Checksum(picture.Pixels().data(), pixelBytes);

    // Written aside and renamed into place, so a reader sees a whole file or none.
    const fs::path file = FileFor(key);
    // In the same folder, so the rename stays within one file system; the process id keeps two
    // running programs from writing into each other's file.
    const fs::path temp = file.string() + "." + std::to_string(getpid()) + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        // Another build's run tidied the folder away meanwhile: make it again.
        fs::create_directories(s.folder, ec);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    bool written = fd >= 0 && WriteAll(fd, &header, sizeof header) && WriteAll(fd, key.data(), key.size()) &&
                   WriteAll(fd, s.identity.data(), s.identity.size()) &&
                   WriteAll(fd, picture.Pixels().data(), pixelBytes);
    // Closing can report a write error that was held back until then, so it counts as a failed
    // write.
    if (fd >= 0 && close(fd) != 0) written = false;
    if (written) {
        fs::rename(temp, file, ec);
        written = !ec;
    }
    if (!written) {
        fs::remove(temp, ec);
        if (!s.writeFailed)
            Log::Warning("Picture cache: could not write to " + s.folder.string() + "; pictures are painted at each start");
        s.writeFailed = true;
        return;
    }
    s.bytes += fileBytes;
}

}  // namespace engine
