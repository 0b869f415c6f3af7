/*
 * Runs one child process and exchanges text lines with it over a socket. Start makes the socket
 * and spawns the child, Send queues bytes, and Poll pushes out what is queued before it collects
 * replies. Partial writes and partial lines stay in two buffers between calls. The process id and
 * the socket end separately: Running clears the id, while a failed read or write closes the
 * socket.
 */
#include "services/webview/HelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/webview/WebViewProtocol.h"

extern char** environ;

namespace services {

bool HelperProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    Stop();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::string("cannot make a socket pair: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends are close-on-exec, but the copies dup2 makes are not, so the child keeps just its
    // standard input and output.
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. If this one stayed open, the game would never see end
    // of file when the child exits.
    close(pair[1]);
    if (rc != 0) {
        close(pair[0]);
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    fd_ = pair[0];
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    outgoing_.clear();
    incoming_.clear();
    overlong_ = false;
    return true;
}

bool HelperProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child lives. Once it is reaped the id is
    // forgotten, because the system may give it to another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool HelperProcess::Send(const std::string& line) {
    if (fd_ < 0 || !Running()) return false;
    // A helper that stopped reading gets no more: what waits for it stays bounded.
    if (outgoing_.size() + line.size() > maxQueuedBytes) return false;
    outgoing_ += line;
    Flush();
    // True means the line is queued, not that the helper has read it.
    return fd_ >= 0;
}

void HelperProcess::Flush() {
    while (fd_ >= 0 && !outgoing_.empty()) {
        ssize_t n = send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            outgoing_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the helper is busy; the rest goes on a later frame
        } else {
            close(fd_);  // the helper closed its end
            fd_ = -1;
        }
    }
}

std::vector<std::string> HelperProcess::Poll() {
    std::vector<std::string> lines;
    Flush();
    char buffer[4096];
    // A bounded read per frame: a helper that floods the socket cannot hold a frame up.
    for (size_t taken = 0; fd_ >= 0 && taken < maxBytesPerPoll;) {
        ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            incoming_.append(buffer, static_cast<size_t>(n));
            taken += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            close(fd_);
            fd_ = -1;
        }
    }
    // This runs even when the socket has just closed, so complete lines that arrived before the
    // end are still returned.
    size_t start = 0;
    for (size_t end; (end = incoming_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (!overlong_) lines.push_back(incoming_.substr(start, end - start));
        overlong_ = false;
    }
    incoming_.erase(0, start);
    // What is left here has no line break yet. Past the cap it is dropped, and the flag makes the
    // loop above discard the rest up to the next break.
    if (incoming_.size() > webview::maxLineBytes) {
        incoming_.clear();
        overlong_ = true;
    }
    return lines;
}

void HelperProcess::Stop() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (pid_ > 0) {
        // Without its socket the helper quits by itself; give it a moment, then end it.
        for (int i = 0; i < 50 && Running(); ++i) {
            timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
        }
        // Each wait is at most 50 pauses of 10 ms, so the caller can block for about a second
        // before SIGKILL.
        if (Running()) kill(pid_, SIGTERM);
        for (int i = 0; i < 50 && Running(); ++i) {
            timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
        }
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    outgoing_.clear();
    incoming_.clear();
}

}  // namespace services
