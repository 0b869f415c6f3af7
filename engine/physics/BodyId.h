// Handle of a body in a PhysicsWorld; plain data so components and events can carry it around.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

/// Ids are never reused within a world, so a stale id simply stops matching anything.
struct BodyId {
    std::uint32_t value = 0;  ///< 0 means "no body"

    bool IsValid() const { return value != 0; }
    auto operator<=>(const BodyId&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::BodyId> {
    std::size_t operator()(engine::BodyId id) const noexcept { return std::hash<std::uint32_t>{}(id.value); }
};
