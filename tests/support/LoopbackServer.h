// Real HTTP servers on 127.0.0.1 for network tests: a cpp-httplib server on a free port run on its
// own thread, a listener that accepts connections and never answers, and a loop that steps the
// engine's frames on real time until a condition holds.
#pragma once
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"

namespace testsupport {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Binds a free port now (connections queue from here on) and serves on a thread.
    void Start() {
        // One request a connection: a kept-alive client connection would hold Stop() for seconds.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // A stop before the thread is listening would be lost and leave it in accept() for good.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        stopping = true;
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    /// Serves `path` from the files of a folder ("/ads2018/x.xml" -> folder/ads2018/x.xml).
    void Mount(const std::string& folder) { server.set_mount_point("/", folder); }

    httplib::Server server;
    int port = 0;
    std::atomic<bool> stopping{false};  ///< slow handlers give up when this turns true

private:
    std::thread thread_;
};

/// Accepts TCP connections (the kernel completes them) and never reads or answers.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 16);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int port = 0;

private:
    int fd_ = -1;
};

/// Steps 60 Hz frames (on a stepped clock, sleeping a little between them so the network gets
/// real time) until `done` holds or `limitSeconds` of real time pass. Returns the frames run.
inline int RunFramesUntil(const std::function<bool()>& done, double limitSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
    int frames = 0;
    while (!done() && Clock::now() < end) {
        engine::Engine::Frame(1.0 / 60.0);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace testsupport
