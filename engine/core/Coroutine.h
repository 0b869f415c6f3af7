// Timed tasks as C++20 coroutines. A component starts one with StartCoroutine(Task()); inside it
// waits with co_await WaitForSeconds(s), WaitForSecondsRealtime(s), NextFrame() or WaitUntil(pred).
// The task belongs to its component and ends with it.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct TaskState;

class Coroutine {
public:
    struct promise_type {
        std::shared_ptr<TaskState> state;
        Coroutine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    /// Hands the coroutine frame over (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

/// What a running task is waiting for.
struct TaskState {
    enum class Wait { None, GameTime, RealTime, Frame, Until };
    Coroutine::Handle handle{};
    Component* owner = nullptr;
    Wait wait = Wait::None;
    double until = 0;        ///< s, game or real time
    long long frame = 0;     ///< the frame the wait began in; a wait never ends in that frame
    std::function<bool()> predicate;
    unsigned serial = 0;     ///< bumped by every new wait, so stale queue entries are skipped
    bool running = false;
    bool killed = false;
    bool finished = false;

    void WaitGameTime(double seconds);
    void WaitRealTime(double seconds);
    void WaitNextFrame();
    void WaitPredicate(std::function<bool()> pred);
};

/// Base of the awaitables: records the wait on the task that awaits it.
struct TaskAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct WaitForSeconds : TaskAwaiter {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;  ///< s of game time
    void await_suspend(Coroutine::Handle h) const { h.promise().state->WaitGameTime(seconds); }
};

struct WaitForSecondsRealtime : TaskAwaiter {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;  ///< s of real time; runs on while the time scale is 0
    void await_suspend(Coroutine::Handle h) const { h.promise().state->WaitRealTime(seconds); }
};

struct NextFrame : TaskAwaiter {
    void await_suspend(Coroutine::Handle h) const { h.promise().state->WaitNextFrame(); }
};

struct WaitUntil : TaskAwaiter {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;  ///< checked once a frame, from the next frame on
    void await_suspend(Coroutine::Handle h) const { h.promise().state->WaitPredicate(predicate); }
};

/// A started task, as StopCoroutine takes it.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::weak_ptr<TaskState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    std::shared_ptr<TaskState> State() const { return state_.lock(); }

private:
    std::weak_ptr<TaskState> state_;
};

}  // namespace engine
