/*
 * Runs coroutines as timed tasks. Start resumes a task at once; each wait in its body then notes
 * the condition in its TaskState and queues that state, and RunDue resumes the ones whose
 * condition holds, at the earliest one frame later. Resume and Kill both end a task through
 * Finish, which destroys the frame, and then tell the owner to forget it. The promise, the queues
 * and the owner share the state, so it can outlive the frame.
 */
#include "engine/core/Coroutine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace engine {

Coroutine Coroutine::promise_type::get_return_object() {
    // The promise owns a reference to the state, while the state keeps a plain handle back to the
    // frame.
    state = std::make_shared<TaskState>();
    Handle h = Handle::from_promise(*this);
    state->handle = h;
    return Coroutine(h);
}

// Rethrows to learn the exception's type for the log. Nothing leaves this function, so a failing
// task ends alone and does not disturb whoever resumed it.
void Coroutine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(Str("A timed task ended with an exception: ", e.what()));
    } catch (...) {
        Log::Error("A timed task ended with an unknown exception");
    }
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    // Without this test, assigning a coroutine to itself would destroy the frame it is about to
    // keep.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

void TaskState::WaitGameTime(double seconds) {
    wait = Wait::GameTime;
    until = Time::time + seconds;
    frame = Time::frameCount;
    // Queue copies the serial into the heap entry, so RunHeap can tell an entry of an earlier wait
    // from the current one and skip it.
    ++serial;
    TaskScheduler::Instance().Queue(handle.promise().state);
}

void TaskState::WaitRealTime(double seconds) {
    wait = Wait::RealTime;
    until = Time::realtimeSinceStartup + seconds;
    frame = Time::frameCount;
    ++serial;
    TaskScheduler::Instance().Queue(handle.promise().state);
}

void TaskState::WaitNextFrame() {
    wait = Wait::Frame;
    frame = Time::frameCount;
    ++serial;
    TaskScheduler::Instance().Queue(handle.promise().state);
}

void TaskState::WaitPredicate(std::function<bool()> pred) {
    wait = Wait::Until;
    predicate = std::move(pred);
    frame = Time::frameCount;
    ++serial;
    TaskScheduler::Instance().Queue(handle.promise().state);
}

bool CoroutineHandle::IsRunning() const {
    auto s = state_.lock();
    // A killed task counts as stopped even while its body is still running towards its next
    // suspension.
    return s && !s->finished && !s->killed;
}

TaskScheduler& TaskScheduler::Instance() {
    static TaskScheduler scheduler;
    return scheduler;
}

std::shared_ptr<TaskState> TaskScheduler::Start(Coroutine task, Component* owner) {
    Coroutine::Handle h = task.Release();
    if (!h) return nullptr;
    std::shared_ptr<TaskState> state = h.promise().state;
    state->owner = owner;
    // Counted before Resume, which lowers the count again if the body ends without waiting.
    ++pending_;
    Resume(state);
    return state;
}

void TaskScheduler::Queue(const std::shared_ptr<TaskState>& s) {
    switch (s->wait) {
        case TaskState::Wait::GameTime: game_.push({s->until, seq_++, s, s->serial}); break;
        case TaskState::Wait::RealTime: real_.push({s->until, seq_++, s, s->serial}); break;
        case TaskState::Wait::Frame: frame_.push_back(s); break;
        case TaskState::Wait::Until: until_.push_back(s); break;
        case TaskState::Wait::None: break;
    }
}

void TaskScheduler::Finish(TaskState& s) {
    s.finished = true;
    s.wait = TaskState::Wait::None;
    s.predicate = nullptr;
    if (s.handle) {
        // The promise holds a reference to this state; destroying the frame drops it.
        Coroutine::Handle h = s.handle;
        // Cleared before destroy, because destroying the frame runs the destructors of the task's
        // locals, and those may reach this state again.
        s.handle = {};
        h.destroy();
    }
}

void TaskScheduler::Kill(const std::shared_ptr<TaskState>& s) {
    if (!s || s->finished) return;
    s->killed = true;
    // A coroutine frame may be destroyed only while suspended, so a task that kills itself is just
    // marked here.
    if (s->running) return;  // Resume() finishes it once it suspends
    // The caller's reference may be the one in the owner's list, which ForgetTask erases; this
    // copy keeps the state alive to the end.
    std::shared_ptr<TaskState> keep = s;
    Finish(*keep);
    --pending_;
    if (keep->owner) keep->owner->ForgetTask(keep.get());
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& s) {
    if (s->finished || s->killed) return;
    std::shared_ptr<TaskState> keep = s;
    keep->wait = TaskState::Wait::None;
    keep->running = true;
    keep->handle.resume();
    keep->running = false;
    if (keep->handle.done() || keep->killed) {
        Finish(*keep);
        --pending_;
        if (keep->owner) keep->owner->ForgetTask(keep.get());
    }
}

void TaskScheduler::RunHeap(Heap& heap, double now) {
    std::vector<Timed> later;
    while (!heap.empty() && heap.top().until <= now) {
        // Copied, since pop ends the life of the top entry and the resumed task may push onto this
        // same heap.
        Timed t = heap.top();
        heap.pop();
        TaskState& s = *t.state;
        if (s.finished || s.killed || s.serial != t.serial) continue;  // stale entry
        // A wait of 0 s begun in frame 10 is already due, but is held back until a call in frame
        // 11.
        if (s.frame >= Time::frameCount) {  // began waiting this frame: at least one frame passes
            later.push_back(std::move(t));
            continue;
        }
        Resume(t.state);
    }
    // Put back only after the loop; pushed inside it, a due entry would come up at the top again
    // without end.
    for (auto& t : later) heap.push(std::move(t));
}

void TaskScheduler::RunDue() {
    RunHeap(game_, Time::time);
    RunHeap(real_, Time::realtimeSinceStartup);

    std::vector<std::shared_ptr<TaskState>> frames;
    // Swapped out first, so tasks that wait again while being resumed are added to the fresh
    // frame_ and not to the list being walked.
    frames.swap(frame_);
    for (auto& s : frames) {
        if (s->finished || s->killed || s->wait != TaskState::Wait::Frame) continue;
        if (s->frame >= Time::frameCount) frame_.push_back(s);
        else Resume(s);
    }

    std::vector<std::shared_ptr<TaskState>> waits;
    waits.swap(until_);
    for (auto& s : waits) {
        if (s->finished || s->killed || s->wait != TaskState::Wait::Until) continue;
        // The frame is tested first, so the predicate is not called in the frame the wait began.
        if (s->frame < Time::frameCount && s->predicate()) Resume(s);
        else until_.push_back(s);
    }
}

void TaskScheduler::Clear() {
    game_ = Heap();
    real_ = Heap();
    frame_.clear();
    until_.clear();
    pending_ = 0;
}

}  // namespace engine
