// Base of everything that can be destroyed while others still hold a handle to it, and the weak
// handle itself: a Ref reads as empty once its object is gone.
#pragma once
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::weak_ptr<char>& LifeToken() const { return weak_; }

protected:
    /// Called when the object is really destroyed: every Ref to it reads empty from now on.
    void Expire() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;
    std::weak_ptr<char> weak_{alive_};
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) token_ = static_cast<const Object*>(object)->LifeToken();
    }
    template <typename U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
