/*
 * Runs named component methods once their game time comes. Add fills a slot in entries_ and queues
 * a small record pointing at it; RunDue pops records in order of due time. Cancel frees the slot
 * but leaves its record queued, and RunDue later discards it because the generation no longer
 * matches. Ids are slot indices and get reused.
 */
#include "engine/core/InvokeScheduler.h"

#include "engine/core/Component.h"

namespace engine {

InvokeScheduler& InvokeScheduler::Instance() {
    static InvokeScheduler scheduler;
    return scheduler;
}

int InvokeScheduler::Add(Component* owner, const std::string& method, double due, float repeatRate) {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[id];
    e.owner = owner;
    e.method = method;
    e.due = due;
    e.repeatRate = repeatRate;
    e.alive = true;
    ++e.generation;
    ++live_;
    // The sequence number makes calls due at the same time run in the order they were added.
    queue_.push({due, seq_++, id, e.generation});
    return id;
}

void InvokeScheduler::Cancel(int id) {
    // Cancelling twice does nothing, which keeps a slot from entering free_ twice.
    if (id < 0 || id >= static_cast<int>(entries_.size()) || !entries_[id].alive) return;
    Entry& e = entries_[id];
    e.alive = false;
    e.owner.Reset();
    ++e.generation;
    --live_;
    free_.push_back(id);
}

void InvokeScheduler::RunDue(double now) {
    std::vector<Queued> repeats;
    while (!queue_.empty() && queue_.top().due <= now) {
        Queued q = queue_.top();
        queue_.pop();
        Entry& e = entries_[q.id];
        if (!e.alive || e.generation != q.generation) continue;
        Component* owner = e.owner.Get();
        if (!owner) {
            Cancel(q.id);
            continue;
        }
        std::string method = e.method;  // the call may add entries and move this one
        bool repeating = e.repeatRate > 0;
        if (repeating) {
            // Counts from the planned time, not from now, so late frames cause no drift: due 1.0
            // at rate 0.5, run at 1.2, is next due at 1.5.
            e.due += e.repeatRate;
            repeats.push_back({e.due, seq_++, q.id, e.generation});
        } else {
            // Released before the call, so the method can schedule itself again, even into this
            // slot.
            owner->ForgetInvoke(q.id);
            Cancel(q.id);
        }
        owner->CallExposed(method);
    }
    // Repeats that are due again wait for the next frame rather than looping within this one.
    for (auto& r : repeats)
        if (entries_[r.id].alive && entries_[r.id].generation == r.generation) queue_.push(r);
}

void InvokeScheduler::Clear() {
    entries_.clear();
    free_.clear();
    queue_ = {};
    live_ = 0;
}

}  // namespace engine
