// The local push service as a real process for tests: its own data folder, a free loopback
// port, a clock read from a file the test writes, and reminders "shown" into shown.jsonl (or on
// a real desktop notification server when the test asks for one).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GameProcess.h"

extern char** environ;

namespace testsupport {

class PushServiceProcess {
public:
    /// `dir`: the service's data folder (kept across restarts); `clockFile`: what it reads as now.
    PushServiceProcess(std::string dir, std::string clockFile) : dir_(std::move(dir)), clockFile_(std::move(clockFile)) {}
    ~PushServiceProcess() { Stop(); }

    static void WriteClock(const std::string& file, std::time_t now) {
        std::ofstream(file + ".tmp") << now << "\n";
        std::filesystem::rename(file + ".tmp", file);
    }

    /// Starts it and waits until it listens; false when it did not come up. Extra arguments
    /// (--notifier desktop, --game PATH, ...) follow the test's own.
    bool Start(std::vector<std::string> extra = {"--notifier", "file"}, char** env = environ) {
        std::vector<std::string> args{PUSH_EXE, "--data-dir", dir_, "--port", "0", "--clock-file", clockFile_};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::filesystem::create_directories(dir_);
        std::string outPath = dir_ + "/../push-stdout.txt", errPath = dir_ + "/../push-stderr.txt";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int rc = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), env);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) return false;
        for (int i = 0; i < 100; ++i) {
            std::string out = ReadWholeFile(outPath);
            auto at = out.find("127.0.0.1:");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
                port = std::stoi(out.substr(at + 10));
                token = ReadWholeFile(dir_ + "/token");
                return true;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up (the reason is in Errors())
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return false;
    }

    /// Ends it with `signal` (SIGKILL: the service gets no chance to tidy up).
    void Stop(int signal = SIGTERM) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        // A service that does not end within 5 s of SIGTERM is a fault the test reports, not a hang.
        for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            ADD_FAILURE() << "dinohaul-push did not stop on signal " << signal;
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string Errors() const { return ReadWholeFile(dir_ + "/../push-stderr.txt"); }

    /// A POST with the access token (or with `auth` as the whole Authorization header).
    httplib::Result Post(const std::string& path, const std::string& body, const std::string* auth = nullptr) const {
        httplib::Client client(Host());
        httplib::Headers headers;
        std::string header = auth ? *auth : "Bearer " + token;
        if (!header.empty()) headers.emplace("Authorization", header);
        return client.Post(path, headers, body, "application/json");
    }

    /// The lines `dinohaul-push --list` prints.
    std::vector<std::string> List() const {
        auto r = RunProcess(PUSH_EXE, {"--data-dir", dir_, "--list"}, dir_ + "/..");
        std::vector<std::string> lines;
        std::stringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    /// The reminders shown so far (file notifier), one JSON text each; waits up to `seconds`
    /// for at least `atLeast` of them.
    std::vector<std::string> Shown(size_t atLeast = 0, double seconds = 5) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        std::vector<std::string> lines;
        do {
            lines.clear();
            std::stringstream in(ReadWholeFile(dir_ + "/shown.jsonl"));
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= atLeast) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        } while (std::chrono::steady_clock::now() < until);
        return lines;
    }

    int port = 0;
    std::string token;

private:
    std::string dir_, clockFile_;
    pid_t pid_ = -1;
};

}  // namespace testsupport
