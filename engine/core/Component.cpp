/*
 * Ties delayed calls and timed tasks to the component that started them. The schedulers keep the
 * time, while the component holds the invoke ids in invokes_ and the task states in tasks_, and
 * uses them to find and stop its own entries. TaskScheduler reports back through ForgetTask when a
 * task ends, so tasks_ can shrink while tasks are being stopped.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace engine {

Component::~Component() {
    Expire();
    CancelInvoke();
    auto tasks = tasks_;
    for (auto& t : tasks) {
        // Cleared before Kill, so that neither Kill nor a Resume still running this task calls
        // ForgetTask on a component being destroyed.
        t->owner = nullptr;
        TaskScheduler::Instance().Kill(t);
    }
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject::StructureChanged();
    // On an inactive object only the flag changes; there is nothing to activate or deactivate yet.
    if (!gameObject || !gameObject->activeInHierarchy()) return;
    if (value) gameObject->Activate(*this);
    else gameObject->Deactivate(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject && gameObject->activeInHierarchy() && !destroyed_;
}

void Component::Invoke(const std::string& method, float seconds) {
    invokes_.insert(InvokeScheduler::Instance().Add(this, method, Time::time + seconds, 0));
}

void Component::InvokeRepeating(const std::string& method, float seconds, float repeatRate) {
    // Invoke passes a rate of 0 for a single call, so 0 cannot stand for a repeat.
    if (repeatRate <= 0) {
        Log::Warning("InvokeRepeating " + method + ": the repeat rate must be above 0; called once");
        Invoke(method, seconds);
        return;
    }
    invokes_.insert(InvokeScheduler::Instance().Add(this, method, Time::time + seconds, repeatRate));
}

void Component::CancelInvoke() {
    for (int id : invokes_) InvokeScheduler::Instance().Cancel(id);
    invokes_.clear();
}

void Component::CancelInvoke(const std::string& method) {
    auto& s = InvokeScheduler::Instance();
    std::erase_if(invokes_, [&](int id) {
        if (s.Method(id) != method) return false;
        s.Cancel(id);
        return true;
    });
}

bool Component::IsInvoking() const { return !invokes_.empty(); }

bool Component::IsInvoking(const std::string& method) const {
    auto& s = InvokeScheduler::Instance();
    return std::any_of(invokes_.begin(), invokes_.end(), [&](int id) { return s.Method(id) == method; });
}

void Component::ForgetInvoke(int id) { invokes_.erase(id); }

bool Component::HasExposed(const std::string& method) const {
    return std::any_of(exposed_.begin(), exposed_.end(), [&](const auto& m) { return m.name == method; });
}

bool Component::CallExposed(const std::string& method, const std::string& argument) {
    for (size_t i = 0; i < exposed_.size(); ++i) {
        if (exposed_[i].name == method) {
            auto call = exposed_[i].call;  // the call may expose more names
            call(argument);
            return true;
        }
    }
    Log::Warning("Trying to call method " + method + " on " + (gameObject ? gameObject->name : "?") +
                 ", which does not expose it");
    return false;
}

CoroutineHandle Component::StartCoroutine(Coroutine task) {
    // enabled_ is not tested: a disabled component on an active object can still start a task.
    if (!gameObject || !gameObject->activeInHierarchy() || destroyed_) {
        Log::Warning(Str("A timed task could not start because ", gameObject ? gameObject->name : "the object",
                         " is not active"));
        return {};
    }
    Coroutine::Handle h = task.Release();
    if (!h) return {};
    std::shared_ptr<TaskState> state = h.promise().state;
    // Recorded before Start, which runs the body at once: a body that ends without waiting calls
    // ForgetTask in there, and an entry added afterwards would stay in tasks_ for good.
    tasks_.push_back(state);
    TaskScheduler::Instance().Start(Coroutine(h), this);
    return CoroutineHandle(state);
}

void Component::StopCoroutine(const CoroutineHandle& handle) {
    if (auto s = handle.State(); s && s->owner == this) TaskScheduler::Instance().Kill(s);
}

void Component::StopAllCoroutines() {
    // Loops over a copy because Kill calls ForgetTask, which erases from tasks_.
    auto tasks = tasks_;
    for (auto& t : tasks) TaskScheduler::Instance().Kill(t);
}

void Component::ForgetTask(TaskState* state) {
    std::erase_if(tasks_, [state](const auto& t) { return t.get() == state; });
}

}  // namespace engine
