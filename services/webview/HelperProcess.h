// A helper program the game talks to over a socket pair: started with an argument vector (never a
// shell), fed lines without blocking, its reply lines collected without blocking. The helper's
// standard input and output are its end of the pair; its standard error stays the game's.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace services {

class HelperProcess {
public:
    HelperProcess() = default;
    ~HelperProcess() { Stop(); }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    /// Starts `program` with `args`; false with `error` set when it cannot be started.
    bool Start(const std::string& program, const std::vector<std::string>& args, std::string& error);
    /// Still running (reaps it if it has ended).
    bool Running();
    /// Queues a line and writes what the socket takes now; false when the helper is gone or has
    /// left too much unread.
    bool Send(const std::string& line);
    /// Writes queued bytes and reads whatever has arrived; returns the complete lines, without
    /// their line breaks. Never waits.
    std::vector<std::string> Poll();
    /// Closes the socket (the helper ends on that), waits briefly, then ends it by its id.
    void Stop();
    pid_t Pid() const { return pid_; }

    static constexpr size_t maxBytesPerPoll = 64 * 1024;
    static constexpr size_t maxQueuedBytes = 1024 * 1024;

private:
    void Flush();
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string outgoing_;
    std::string incoming_;
    bool overlong_ = false;  ///< dropping the rest of a line that grew past the cap
};

}  // namespace services
