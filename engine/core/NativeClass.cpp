/*
 * Calls registered native methods by class and method name. A NativeClass looks its definition up
 * once, on construction, and shares ownership of it until Dispose; CallStatic reports failures as
 * results instead of letting exceptions out.
 */
#include "engine/core/NativeClass.h"

#include <exception>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<NativeClassDef>>& Registry() {
    static std::map<std::string, std::shared_ptr<NativeClassDef>> classes;
    return classes;
}
}  // namespace

NativeClass::NativeClass(const std::string& className) : name_(className) {
    auto found = Registry().find(className);
    if (found == Registry().end()) {
        // A failed lookup does not throw; the text waits here until CallStatic returns it.
        error_ = "no native class " + className;
        return;
    }
    cls_ = found->second;
    ++cls_->references_;
}

NativeResult NativeClass::CallStatic(const std::string& method, const NativeArgs& args) {
    // An empty error_ means the class was found but Dispose has since let it go.
    if (!cls_) return NativeResult::Fail(error_.empty() ? "the reference to " + name_ + " was released" : error_);
    auto found = cls_->methods_.find(method);
    if (found == cls_->methods_.end()) return NativeResult::Fail("no static method " + method + " on " + name_);
    try {
        return found->second(args);
    } catch (const std::exception& e) {
        return NativeResult::Fail(name_ + "." + method + " threw: " + e.what());
    } catch (...) {
        return NativeResult::Fail(name_ + "." + method + " threw");
    }
}

void NativeClass::Dispose() {
    // Makes a repeated Dispose harmless, so the count drops once per handle.
    if (!cls_) return;
    --cls_->references_;
    cls_.reset();
}

NativeResult NativeClass::Call(const std::string& className, const std::string& method, const NativeArgs& args) {
    NativeResult result;
    {
        NativeClass cls(className);
        result = cls.CallStatic(method, args);
        cls.Dispose();
    }
    return result;
}

void NativeClass::Register(std::shared_ptr<NativeClassDef> cls) {
    if (!cls) return;
    std::string name = cls->Name();
    // Replaces a class of the same name; handles already made keep the old definition.
    Registry()[name] = std::move(cls);
}

void NativeClass::Unregister(const std::string& className) { Registry().erase(className); }

std::shared_ptr<NativeClassDef> NativeClass::Registered(const std::string& className) {
    auto found = Registry().find(className);
    return found == Registry().end() ? nullptr : found->second;
}

}  // namespace engine
