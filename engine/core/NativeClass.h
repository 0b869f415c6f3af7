// The bridge to native classes: code outside the game (a platform activity, a desktop helper)
// registers a class under a name with static methods that take text arguments; the game looks the
// class up by name, calls a method by name and releases its reference after each call. Failures
// (no such class, no such method, a method that fails or throws) come back to the caller as values.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What a native call gave back: success, or why it failed.
struct NativeResult {
    bool ok = true;
    std::string error;

    static NativeResult Ok() { return {}; }
    static NativeResult Fail(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

using NativeArgs = std::vector<std::string>;

/// A class on the native side: a name and static methods by name. The registry holds it; each
/// reference the game takes is counted until it is released.
class NativeClassDef {
public:
    using Method = std::function<NativeResult(const NativeArgs&)>;

    explicit NativeClassDef(std::string name) : name_(std::move(name)) {}
    virtual ~NativeClassDef() = default;
    NativeClassDef(const NativeClassDef&) = delete;
    NativeClassDef& operator=(const NativeClassDef&) = delete;

    const std::string& Name() const { return name_; }
    void AddStaticMethod(const std::string& method, Method body) { methods_[method] = std::move(body); }
    bool HasStaticMethod(const std::string& method) const { return methods_.count(method) != 0; }
    /// References taken and not yet released.
    int OpenReferences() const { return references_; }

private:
    friend class NativeClass;
    std::string name_;
    std::map<std::string, Method> methods_;
    int references_ = 0;
};

/// A reference to a registered native class, held for one call and released after it.
class NativeClass {
public:
    /// Looks the class up; an unknown name gives a reference that is not valid (see Error()).
    explicit NativeClass(const std::string& className);
    ~NativeClass() { Dispose(); }
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;

    bool Valid() const { return cls_ != nullptr; }
    /// Why the lookup failed; empty for a valid reference.
    const std::string& Error() const { return error_; }
    /// Calls a static method. An unknown method, a released reference and an exception thrown by the
    /// method are failures like any other.
    NativeResult CallStatic(const std::string& method, const NativeArgs& args = {});
    /// Releases the reference; calls after that fail.
    void Dispose();

    /// Looks the class up, calls the method, releases the reference (also when the call failed),
    /// then hands the result back.
    static NativeResult Call(const std::string& className, const std::string& method, const NativeArgs& args = {});

    /// Registers a class under its name, replacing one of the same name.
    static void Register(std::shared_ptr<NativeClassDef> cls);
    static void Unregister(const std::string& className);
    static std::shared_ptr<NativeClassDef> Registered(const std::string& className);

private:
    std::shared_ptr<NativeClassDef> cls_;  ///< kept alive while referenced, even if unregistered meanwhile
    std::string name_;
    std::string error_;
};

}  // namespace engine
