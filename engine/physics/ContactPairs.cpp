/*
 * Counts the body pairs behind each touching pair of objects, so a touch is announced once however
 * many bodies share it. An Exit or ForgetBody lowers the count but leaves the entry in place, even
 * at zero; EndStep alone erases it. A replacement body fed before EndStep therefore finds the old
 * entry and starts no new touch.
 */
#include "engine/physics/ContactPairs.h"

#include <algorithm>

namespace engine {

ContactPairs::ObjectKey ContactPairs::KeyOf(std::uint64_t a, std::uint64_t b, bool trigger) {
    return {std::min(a, b), std::max(a, b), trigger};
}

bool ContactPairs::Feed(const ContactEvent& event) {
    if (event.userA == event.userB) return false;
    const BodyKey body{std::min(event.a.value, event.b.value), std::max(event.a.value, event.b.value)};
    if (event.kind == ContactKind::Exit) {
        auto it = bodies_.find(body);
        if (it == bodies_.end()) return false;
        --objects_[it->second];
        bodies_.erase(it);
        return false;
    }
    const ObjectKey key = KeyOf(event.userA, event.userB, event.trigger);
    // A body pair already held is not counted again, so each count equals the entries of bodies_
    // that name it.
    if (!bodies_.try_emplace(body, key).second) return false;
    auto [entry, fresh] = objects_.try_emplace(key, 0);
    ++entry->second;
    return fresh;
}

void ContactPairs::ForgetBody(BodyId id) {
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        if (it->first.first == id.value || it->first.second == id.value) {
            --objects_[it->second];
            it = bodies_.erase(it);
        } else {
            ++it;
        }
    }
}

void ContactPairs::EndStep() {
    std::erase_if(objects_, [](const auto& entry) { return entry.second <= 0; });
}

bool ContactPairs::Touching(std::uint64_t objectA, std::uint64_t objectB, bool trigger) const {
    auto it = objects_.find(KeyOf(objectA, objectB, trigger));
    return it != objects_.end() && it->second > 0;
}

}  // namespace engine
