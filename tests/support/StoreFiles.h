// Player stores as a kill leaves them, for tests of damage and recovery: the store, its -wal and
// -shm copied while the game still has it open, beside the backup made when it was opened.
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/Prefs.h"

namespace testsupport {

// Where things sit in SQLite's write-ahead log with our 4096-byte pages.
constexpr std::size_t walHeaderSize = 32;
constexpr std::size_t walFrameSize = 24 + 4096;
inline std::size_t WalFrame(std::size_t k) { return walHeaderSize + k * walFrameSize; }

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void SetFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Changes one byte of the file (xor 0x5A).
inline void FlipByte(const std::string& path, std::size_t offset) {
    std::string bytes = FileBytes(path);
    bytes.at(offset) = static_cast<char>(bytes.at(offset) ^ 0x5A);
    SetFileBytes(path, bytes);
}

/// Every file in the folder with its bytes: what "nothing changed on disk" compares.
inline std::map<std::string, std::string> FolderBytes(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(dir))
        files[item.path().filename().string()] = FileBytes(item.path().string());
    return files;
}

/// Leaves in `dir` the store of a player killed in their second session: the first session's
/// values in the database file and in prefs.db.bak, `second` run inside the open store (one
/// commit per frame) and found only in the -wal.
inline void MakeKilledStore(const std::string& dir, const std::function<void()>& first,
                            const std::function<void(std::function<void()> frame)>& second) {
    namespace fs = std::filesystem;
    std::string live = dir + "/.live";
    fs::create_directories(live);
    engine::Prefs::Open(live);
    first();
    engine::Prefs::Close();  // folds the -wal into the database
    engine::Prefs::Open(live);
    second([] { engine::Prefs::Commit(); });
    engine::Prefs::Commit();
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.db.bak"})
        if (fs::exists(live + "/" + name)) fs::copy_file(live + "/" + name, dir + "/" + name);
    engine::Prefs::Close();
    fs::remove_all(live);
}

}  // namespace testsupport
