// A multicast event: listeners are added and removed by the id Add returns.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    /// Calls every listener in the order added; a listener may add or remove listeners meanwhile.
    void Invoke(Args... args) {
        auto copy = listeners_;
        for (auto& [id, fn] : copy)
            if (Contains(id)) fn(args...);
    }

private:
    bool Contains(int id) const {
        for (auto& entry : listeners_)
            if (entry.first == id) return true;
        return false;
    }
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
