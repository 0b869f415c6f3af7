// Crash test of Prefs: prefs_writer commits frame after frame and is killed with SIGKILL at a
// random moment; the store must then open as it is, pass integrity_check and hold whole frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#ifndef PREFS_WRITER_PATH
#error "PREFS_WRITER_PATH must name the prefs_writer executable"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int runs = 150;
constexpr int readTimeout = 10000;  ///< ms without output before the writer counts as hung

/// The writer process and what it has reported on its stdout so far.
class Writer {
public:
    // On failure pid or out keeps the value -1, which Started() reports; the constructor itself
    // raises no error.
    explicit Writer(const std::string& dir) {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the writer. The duplicate made on its stdout
        // does not inherit that flag, so stdout is the one write end it holds.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string program = PREFS_WRITER_PATH;
        char* argv[] = {program.data(), const_cast<char*>(dir.c_str()), nullptr};
        // posix_spawn returns an error number and may leave pid unspecified on failure, so pid is
        // set back to -1.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With this copy open the pipe would never reach end of file, and the draining loop in
        // Kill would sit out the whole readTimeout.
        close(fds[1]);
        out = fds[0];
    }
    ~Writer() {
        // Covers a test that returns early from an ASSERT. The check matters: kill with pid -1
        // would signal every process this user may signal.
        if (pid > 0) Kill();
        if (out >= 0) close(out);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return pid > 0 && out >= 0; }

    /// Reads reports until frame `target` is reported; false if the writer stops or hangs first.
    bool WaitFor(int target) {
        // One read can bring several reports, so lastCommitted may end up beyond target.
        while (lastCommitted < target)
            if (!ReadSome(readTimeout)) return false;
        return true;
    }

    /// SIGKILL, reap, then take every report that was already in the pipe. Returns the wait status.
    int Kill() {
        kill(pid, SIGKILL);
        int status = 0;
        // Reaping comes before draining: once the writer is gone its pipe end is closed, so the
        // loop below ends at end of file instead of waiting.
        waitpid(pid, &status, 0);
        // Keeps the destructor from signalling a process number that the system may have given to
        // someone else.
        pid = -1;
        while (ReadSome(readTimeout)) {
        }
        return status;
    }

    int LastCommitted() const { return lastCommitted; }
    bool SawGarbage() const { return garbage; }

private:
    bool ReadSome(int timeoutMs) {
        pollfd p{out, POLLIN, 0};
        // Zero is a timeout and a negative result an error. A closed pipe also wakes poll, and
        // read then returns 0, so all of these end in false.
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char chunk[4096];
        ssize_t got = read(out, chunk, sizeof(chunk));
        if (got <= 0) return false;
        pending.append(chunk, static_cast<std::size_t>(got));
        // A chunk may end in the middle of a line; the rest waits in pending. From "committed
        // 7\ncomm" frame 7 is counted and "comm" is kept, so a report cut off by the kill is
        // neither counted nor taken for garbage.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string line = pending.substr(0, end);
            int n = 0;
            // Reports must count up by one from 1 in each writer process: after 4 only "committed
            // 5" is accepted, while a repeat, a gap or other text sets garbage.
            if (std::sscanf(line.c_str(), "committed %d", &n) == 1 && n == lastCommitted + 1) lastCommitted = n;
            else garbage = true;
        }
        return true;
    }

    pid_t pid = -1;
    int out = -1;
    std::string pending;
    int lastCommitted = 0;
    bool garbage = false;
};

// Gives "ok" for a sound file, otherwise the first problem found or the SQLite error. It uses its
// own read-only connection beside the one Prefs holds.
std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "could not open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        // The column text belongs to the statement, so it has to be copied into result before
        // this.
        sqlite3_finalize(stmt);
    }
    // A failed open usually still hands back a connection that must be closed; closing null does
    // nothing.
    sqlite3_close_v2(db);
    return result;
}

/// Checks that the open store holds frame `frame` whole, as the writer writes it.
void ExpectWholeFrame(int frame, int highestBefore) {
    EXPECT_EQ(Prefs::GetString("Frame.Label"), Str("frame ", frame));
    // Multiplied as long long because the square of a frame above 46340 no longer fits an int.
    // Frame 2000 gives 4000000 % 1000003 = 999991.
    EXPECT_EQ(Prefs::GetInt("Square", -1), static_cast<int>((static_cast<long long>(frame) * frame) % 1000003));
    // The length changes from frame to frame: frame 405 has 105 letters, each 'p', since 405 % 26
    // is 15.
    EXPECT_EQ(Prefs::GetString("Padding"), std::string(100 + frame % 400, static_cast<char>('a' + frame % 26)));
    // The key changes type with each frame: frame 6 stores the int 3, frame 7 the text "odd 7". A
    // value left from the frame before would show.
    if (frame % 2 == 0) {
        EXPECT_EQ(Prefs::GetInt("Flip", -1), frame / 2);
    } else {
        EXPECT_EQ(Prefs::GetString("Flip"), Str("odd ", frame));
    }
    if (frame >= 10) {
        // Frame 37 still holds 3, the value from frame 30. Below frame 10 the key may remain from
        // an earlier, longer run in the same folder, so its absence is checked only if no run got
        // that far.
        EXPECT_EQ(Prefs::GetInt("Every10", -1), frame / 10);
    } else if (highestBefore < 10) {
        EXPECT_FALSE(Prefs::HasKey("Every10"));
    }
}

/// The Log.<n> keys must be exactly 1..highest: none lost, none from a frame not stored whole.
void ExpectLogKeys(int highest) {
    std::set<int> found;
    for (const Prefs::Entry& entry : Prefs::All()) {
        if (entry.key.rfind("Log.", 0) != 0) continue;
        int n = std::atoi(entry.key.c_str() + 4);
        found.insert(n);
        if (entry.textValue != Str("entry ", n)) ADD_FAILURE() << entry.key << " holds " << entry.textValue;
    }
    // With distinct numbers, a count equal to highest, a smallest of 1 and a largest of highest
    // leave no room for gaps: for highest 3, {1, 3} fails on the count and {1, 2, 4} on the
    // largest.
    EXPECT_EQ(found.size(), static_cast<std::size_t>(highest));
    if (!found.empty()) {
        EXPECT_EQ(*found.begin(), 1);
        EXPECT_EQ(*found.rbegin(), highest);
    }
}

unsigned SeedFromEnvironment() {
    const char* text = std::getenv("PREFS_KILL_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261223u;
}

std::string NewFolder() {
    std::string pattern = (fs::temp_directory_path() / "prefs-kill-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so pattern is the folder's
    // path afterwards.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

TEST(PrefsKillTest, StoreSurvivesTheWriterBeingKilledAtRandomMoments) {
    unsigned seed = SeedFromEnvironment();
    RecordProperty("seed", static_cast<int>(seed));
    SCOPED_TRACE(Str("seed ", seed, " (set PREFS_KILL_SEED to repeat another)"));
    std::mt19937 random(seed);
    // Both helpers draw from the same generator, so adding or reordering a draw changes the whole
    // sequence that a seed stands for.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    Prefs::Close();
    Log::SetMinimumEchoLevel(LogLevel::Warning);
    std::vector<std::string> folders;
    std::string dir;
    int highest = 0;  // highest frame stored in `dir` by earlier runs
    int reusedRuns = 0;
    int immediateKills = 0;

    for (int run = 0; run < runs && !HasFailure(); ++run) {
        if (dir.empty() || chance(0.5)) {
            dir = NewFolder();
            folders.push_back(dir);
            highest = 0;
        } else {
            ++reusedRuns;
        }
        // A wide spread: killed while starting or creating the store, after a few frames, or later.
        int target = chance(0.15) ? 0 : chance(0.4) ? between(1, 10) : between(11, 400);
        SCOPED_TRACE(Str("run ", run, " in ", dir, ", kill after frame ", target));

        Writer writer(dir);
        ASSERT_TRUE(writer.Started());
        if (target == 0) {
            ++immediateKills;
            std::this_thread::sleep_for(std::chrono::microseconds(between(0, 5000)));
        } else {
            ASSERT_TRUE(writer.WaitFor(target)) << "the writer stopped before frame " << target;
            // The writer goes on committing meanwhile, so the kill can land at any point of a
            // later frame.
            std::this_thread::sleep_for(std::chrono::microseconds(between(0, 400)));
        }
        int status = writer.Kill();
        // A writer that crashed or exited on its own would otherwise pass for one that was killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
        ASSERT_FALSE(writer.SawGarbage());
        // Read after Kill, which may still have found reports in the pipe.
        int reported = writer.LastCommitted();

        Log::ClearCaptured();
        ASSERT_TRUE(Prefs::Open(dir));
        EXPECT_FALSE(Log::Contains("moved")) << "the store was moved aside";
        for (const auto& item : fs::directory_iterator(dir))
            EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos) << item.path();
        EXPECT_EQ(IntegrityOf(Prefs::Path()), "ok");

        int frame = Prefs::GetInt("Frame");
        // The stored frame may be ahead, as a kill can fall between commit and report: 12 reported
        // and 13 stored is fine, 11 stored is a loss.
        EXPECT_GE(frame, reported) << "a reported commit was lost";
        // Needs highest as it was before this run, so it comes before the update. Each writer
        // counts from 1 again, which is why highest is a maximum and not just the latest frame.
        if (frame > 0) ExpectWholeFrame(frame, highest);
        highest = std::max(highest, frame);
        ExpectLogKeys(highest);
        Prefs::Close();
    }
    Log::SetMinimumEchoLevel(LogLevel::Info);
    // Make sure the random mix really covered both situations. At 15% a run, 150 runs give about
    // 22 immediate kills on average.
    EXPECT_GT(reusedRuns, 0);
    EXPECT_GT(immediateKills, 0);

    if (HasFailure()) {
        ADD_FAILURE() << "stores kept for inspection under " << fs::temp_directory_path() << "/prefs-kill-*";
        return;
    }
    for (const std::string& folder : folders) {
        // With an error code a folder that cannot be removed does not throw and fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

}  // namespace
}  // namespace engine
