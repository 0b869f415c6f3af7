// Resumes waiting timed tasks once a frame, after Update. Game-time and real-time waits sit in
// heaps ordered by their end, so a frame costs only the tasks that are due.
#pragma once
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class TaskScheduler {
public:
    static TaskScheduler& Instance();

    /// Runs the task up to its first wait and queues it. The owner keeps the returned state.
    std::shared_ptr<TaskState> Start(Coroutine task, Component* owner);
    void Queue(const std::shared_ptr<TaskState>& state);
    /// Ends a task: its frame is destroyed now, or right after it suspends if it is running.
    void Kill(const std::shared_ptr<TaskState>& state);
    void RunDue();
    size_t PendingCount() const { return pending_; }
    void Clear();

private:
    struct Timed {
        double until;
        unsigned long long seq;
        std::shared_ptr<TaskState> state;
        unsigned serial;
        bool operator>(const Timed& o) const { return until != o.until ? until > o.until : seq > o.seq; }
    };
    using Heap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    void Resume(const std::shared_ptr<TaskState>& state);
    void RunHeap(Heap& heap, double now);
    static void Finish(TaskState& state);

    Heap game_, real_;
    std::vector<std::shared_ptr<TaskState>> frame_, until_;
    unsigned long long seq_ = 0;
    size_t pending_ = 0;
};

}  // namespace engine
