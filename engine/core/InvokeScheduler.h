// Delayed calls of exposed methods by name, on game time. Entries are keyed to a weak handle of
// their component, so a call to a component that died is dropped without harm.
#pragma once
#include <queue>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

class InvokeScheduler {
public:
    static InvokeScheduler& Instance();

    int Add(Component* owner, const std::string& method, double due, float repeatRate);
    void Cancel(int id);
    const std::string& Method(int id) const { return entries_[id].method; }
    void RunDue(double now);
    size_t PendingCount() const { return live_; }
    void Clear();

private:
    struct Entry {
        Ref<Component> owner;
        std::string method;
        double due = 0;
        float repeatRate = 0;
        unsigned generation = 0;
        bool alive = false;
    };
    struct Queued {
        double due;
        unsigned long long seq;
        int id;
        unsigned generation;
        bool operator>(const Queued& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::priority_queue<Queued, std::vector<Queued>, std::greater<Queued>> queue_;
    unsigned long long seq_ = 0;
    size_t live_ = 0;
};

}  // namespace engine
