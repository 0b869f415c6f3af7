// The bridge to native classes: a class registered by name is found and its static methods run
// with their text arguments; every reference is released after its call, also when the call
// fails; every failure reaches the caller as a value.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/NativeClass.h"

namespace {

using engine::NativeArgs;
using engine::NativeClass;
using engine::NativeClassDef;
using engine::NativeResult;

// Checks that static methods of a class registered by name can be called with text arguments and
// that the references taken for those calls are given back. The fixture registers one class with a
// method that succeeds, one that returns a failure and one that throws. Each notes the number of
// open references while it runs, and the tests compare that with the number after the call. Calls
// go either through the one-shot NativeClass::Call or through a held NativeClass object.
class NativeClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps its own shared pointer, so the reference count can still be read after
        // the class is unregistered. The methods capture this and not the pointer itself, as a
        // definition holding a shared pointer to itself would never be freed.
        cls = std::make_shared<NativeClassDef>("org.example.Greeter");
        cls->AddStaticMethod("greet", [this](const NativeArgs& args) {
            refsDuringCall = cls->OpenReferences();
            seen = args;
            return NativeResult::Ok();
        });
        cls->AddStaticMethod("refuse", [this](const NativeArgs&) {
            refsDuringCall = cls->OpenReferences();
            return NativeResult::Fail("not today");
        });
        cls->AddStaticMethod("explode", [this](const NativeArgs&) -> NativeResult {
            refsDuringCall = cls->OpenReferences();
            throw std::runtime_error("boom");
        });
        NativeClass::Register(cls);
    }
    // The registered methods point back into this fixture, so the name must be removed before the
    // fixture goes. One test has already unregistered it by then, so removing a name twice has to
    // be harmless.
    void TearDown() override { NativeClass::Unregister("org.example.Greeter"); }

    std::shared_ptr<NativeClassDef> cls;
    NativeArgs seen;
    // Stays at -1 until a method runs, which tells "never called" apart from "called with no open
    // references".
    int refsDuringCall = -1;
};

TEST_F(NativeClassTest, AStaticMethodRunsWithItsTextArgumentsAndTheReferenceIsReleasedAfter) {
    NativeResult r = NativeClass::Call("org.example.Greeter", "greet", {"hello", "", "two words"});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(seen, (NativeArgs{"hello", "", "two words"}));
    EXPECT_EQ(refsDuringCall, 1) << "the class is referenced while its method runs";
    EXPECT_EQ(cls->OpenReferences(), 0);
}

TEST_F(NativeClassTest, EveryFailureReachesTheCallerAfterTheReferenceIsReleased) {
    struct Case {
        const char* className;
        const char* method;
        const char* errorPart;
        bool methodRan;
    };
    const Case cases[] = {
        {"org.example.Missing", "greet", "no native class org.example.Missing", false},
        {"org.example.Greeter", "wave", "no static method wave on org.example.Greeter", false},
        {"org.example.Greeter", "refuse", "not today", true},
        {"org.example.Greeter", "explode", "threw: boom", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        // Reset for each case, or the count from an earlier method would make a failed lookup look
        // like a call.
        refsDuringCall = -1;
        NativeResult r = NativeClass::Call(c.className, c.method, {"x"});
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(static_cast<bool>(r));
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // A failed lookup must leave -1, while a method that ran and then failed or threw must
        // have seen exactly one reference.
        EXPECT_EQ(refsDuringCall, c.methodRan ? 1 : -1);
        EXPECT_EQ(cls->OpenReferences(), 0) << "released after the failed call";
    }
}

TEST_F(NativeClassTest, AHeldReferenceCountsUntilDisposedAndThenRefusesCalls) {
    NativeClass a("org.example.Greeter");
    ASSERT_TRUE(a.Valid());
    {
        NativeClass b("org.example.Greeter");
        EXPECT_EQ(cls->OpenReferences(), 2);
    }
    // b was released at the end of its block and a still counts, so 2 falls to 1.
    EXPECT_EQ(cls->OpenReferences(), 1) << "a reference going out of scope is released";
    a.Dispose();
    EXPECT_EQ(cls->OpenReferences(), 0);
    // The object outlives its reference, and a call through it after Dispose must return a failure
    // that says so.
    NativeResult r = a.CallStatic("greet");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("released"), std::string::npos) << r.error;

    NativeClass missing("org.example.Missing");
    EXPECT_FALSE(missing.Valid());
    EXPECT_NE(missing.Error().find("org.example.Missing"), std::string::npos);
}

TEST_F(NativeClassTest, AClassUnregisteredWhileReferencedStaysUsableUntilReleased) {
    NativeClass held("org.example.Greeter");
    NativeClass::Unregister("org.example.Greeter");
    // Unregistering only takes the name away; the held reference keeps the definition and its
    // methods alive.
    EXPECT_TRUE(held.CallStatic("greet", {"still here"}).ok);
    EXPECT_EQ(seen, (NativeArgs{"still here"}));
    EXPECT_FALSE(NativeClass::Call("org.example.Greeter", "greet").ok) << "a new lookup no longer finds it";
}

}  // namespace
