// Objects and components: lifecycle order, activation down the tree, deferred destruction,
// finding, weak handles and templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::StepFrames;

namespace {
// Pins down the order and timing of what happens to objects and components: waking, starting,
// updating, hiding and destroying, along with lookups, transforms and templates. Probe components
// write each lifecycle call into this shared journal, and the tests run frames and compare the
// entries. As the journal outlives a single test, the fixture empties it before each one, and
// tests empty it again to leave out calls made while setting up. The transform tests read
// positions and matrices directly instead.
std::vector<std::string> journal;

/// Records every lifecycle call as "name:Call".
class Probe : public Component {
public:
    std::string label;
    explicit Probe(std::string l = "probe") : label(std::move(l)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { journal.push_back(label + ":" + what); }
};

class LifecycleTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Comes after the engine's own set-up and before the empty scene is made, so a test starts
        // without entries from an earlier one.
        journal.clear();
        scene = &EmptyScene();
    }
    // Returns the entries for one call, in the order they were made. The colon is part of the
    // match, so asking for "Update" finds "probe:Update" but not "probe:FixedUpdate" or
    // "probe:LateUpdate".
    std::vector<std::string> Only(const std::string& call) {
        std::vector<std::string> out;
        for (auto& j : journal)
            if (j.ends_with(":" + call)) out.push_back(j);
        return out;
    }
    Scene* scene = nullptr;
};
}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsStartThenFixedUpdateUpdateLateUpdateInOrder) {
    GameObject* o = GameObject::Create("A");
    o->AddComponent<Probe>();
    // On an active object, AddComponent runs Awake and OnEnable before it returns, while Start
    // waits for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
    journal.clear();
    Engine::Frame(0.02);  // exactly one fixed step
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:Start", "probe:FixedUpdate", "probe:Update", "probe:LateUpdate"}));
    journal.clear();
    Engine::Frame(0.02);
    EXPECT_TRUE(Only("Start").empty()) << "Start runs once";
}

TEST_F(LifecycleTest, SetActiveRunsEnableAndDisableDownTheTree) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform);
    parent->AddComponent<Probe>("parent");
    child->AddComponent<Probe>("child");
    journal.clear();

    parent->SetActive(false);
    // The parent is told before the child, and both hear it inside SetActive without a frame
    // having to run.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:OnDisable", "child:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own switch and activeInHierarchy also depends on its parents, so
    // hiding the parent changes only the second for the child.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(GameObject::Find("Child"), nullptr) << "inactive objects are not found";

    journal.clear();
    // The child is already hidden through its parent, so turning off its own switch adds no second
    // OnDisable to the journal.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:OnEnable"})) << "a child hidden itself stays hidden";
    journal.clear();
    StepFrames(1);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"parent:Update"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesOnlyWhenShown) {
    GameObject* o = GameObject::Create("Hidden");
    o->SetActive(false);
    // Even Awake is held back here, because the object was made inactive before the component was
    // added.
    o->AddComponent<Probe>();
    StepFrames(2);
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(journal.front(), "probe:Awake");
    EXPECT_EQ(Only("Start").size(), 1u);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
    GameObject* o = GameObject::Create("Doomed");
    GameObject* child = GameObject::Create("DoomedChild", o->transform);
    Probe* p = o->AddComponent<Probe>();
    child->AddComponent<Probe>("child");
    // Handles are taken while both objects are alive; they must turn empty after destruction,
    // where a raw pointer would dangle.
    Ref<Probe> ref(p);
    Ref<GameObject> childRef(child);

    class Killer : public Component {
    public:
        GameObject* target = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            Destroy(target);
            // Asked right after Destroy in the same Update, which shows that the target keeps its
            // components until the frame ends.
            sawAliveAfterDestroy = target->GetComponent<Probe>() != nullptr;
            // Cleared so that later frames do not use a pointer to an object that is gone.
            target = nullptr;
        }
    };
    Killer* killer = GameObject::Create("Killer")->AddComponent<Killer>();
    killer->target = o;
    StepFrames(1);
    EXPECT_TRUE(killer->sawAliveAfterDestroy) << "the object stays usable for the rest of the frame";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    // One entry from the probe on the parent and one from the probe on the child.
    EXPECT_EQ(Only("OnDestroy").size(), 2u);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
}

TEST_F(LifecycleTest, FindByNameAndTagSeeActiveObjectsOnly) {
    GameObject* a = GameObject::Create("Crate");
    a->tag = "Goods";
    GameObject* b = GameObject::Create("Crate2");
    b->tag = "Goods";
    GameObject* c = GameObject::Create("Crate3");
    c->tag = "Goods";
    c->SetActive(false);
    EXPECT_EQ(GameObject::Find("Crate"), a);
    // Both a and b are active and carry the tag; the one created first is returned.
    EXPECT_EQ(GameObject::FindWithTag("Goods"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Goods").size(), 2u);
    EXPECT_EQ(GameObject::FindWithTag("Dino"), nullptr);
}

TEST_F(LifecycleTest, InstantiateWakesTheTreeAtItsFinalPlace) {
    class PlaceProbe : public Component {
    public:
        Vec3 seenAtAwake{-1};
        void Awake() override { seenAtAwake = transform->Position(); }
    };
    // A template is a function that builds its tree in the given scene and returns the root.
    // Instantiate then places that root.
    Template truck = [](Scene& s) {
        GameObject* root = s.CreateObject("Truck");
        GameObject* bay = s.CreateObject("Bay", root->transform);
        bay->transform->SetLocalPosition({0, 1, -2});
        bay->AddComponent<PlaceProbe>();
        return root;
    };
    // The quaternion has its w part first, so this is no rotation and the bay's offset is simply
    // added to the root's place.
    GameObject* t = Instantiate(truck, {10, 0, 5}, Quat(1, 0, 0, 0));
    ASSERT_NE(t, nullptr);
    auto* probe = t->GetComponentInChildren<PlaceProbe>();
    ASSERT_NE(probe, nullptr);
    // (10, 0, 5) plus (0, 1, -2) gives (10, 1, 3). Had Awake run while the template was still
    // building, the probe would have seen the place without the root's offset.
    EXPECT_EQ(probe->seenAtAwake, Vec3(10, 1, 3));
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPlaceWhenReparented) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform->SetPosition({1, 2, 3});
    // The new parent is moved and turned first, so that keeping the world place requires a
    // different local place for b.
    a->transform->SetEulerAngles({0, 90, 0});
    b->transform->SetPosition({5, 0, 0});
    // Without a second argument, SetParent keeps the world place; passing false keeps the local
    // place instead.
    b->transform->SetParent(a->transform);
    Vec3 p = b->transform->Position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    a->transform->Translate({0, 10, 0});
    // b follows its parent from then on: its height of 0 rises by 10.
    EXPECT_NEAR(b->transform->Position().y, 10, 1e-4);
    EXPECT_EQ(a->transform->Find("B"), b->transform);
}

TEST_F(LifecycleTest, ComponentLookupsFollowAddedAndDestroyedComponents) {
    GameObject* o = GameObject::Create("O");
    // Asking first matters: if the lookup remembered this miss, adding the component would have to
    // clear it for the next check to pass.
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);  // a miss, asked before the component exists
    auto* first = o->AddComponent<Probe>("first");
    EXPECT_EQ(o->GetComponent<Probe>(), first);
    auto* second = o->AddComponent<Probe>("second");
    EXPECT_EQ(o->GetComponent<Probe>(), first) << "the first added is found first";
    EXPECT_EQ(o->GetComponent<Component>(), first) << "a base class finds it too";
    Destroy(first);
    StepFrames(1);
    // Destroying the first probe must also drop it from lookups, so the search moves on to the
    // second instead of returning a dead pointer.
    EXPECT_EQ(o->GetComponent<Probe>(), second);
    Destroy(second);
    StepFrames(1);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, WorldPlaceFollowsEveryChangeAbove) {
    // World matrices are kept between reads: a change anywhere up the chain must show below.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform);
    GameObject* c = GameObject::Create("C", b->transform);
    c->transform->SetLocalPosition({0, 0, 1});
    // Reading between the changes gives the matrices a chance to be stored, so a later change that
    // failed to mark them stale would show up as an old position.
    EXPECT_NEAR(c->transform->Position().z, 1, 1e-5);
    b->transform->SetLocalPosition({0, 5, 0});
    EXPECT_NEAR(c->transform->Position().y, 5, 1e-5);
    a->transform->SetLocalEulerAngles({0, 90, 0});  // turns +z to +x
    EXPECT_NEAR(c->transform->Position().x, 1, 1e-5);
    EXPECT_NEAR(c->transform->Position().z, 0, 1e-5);
    GameObject* d = GameObject::Create("D");
    d->transform->SetPosition({100, 0, 0});
    b->transform->SetParent(d->transform, false);  // keeps its local place under the new parent
    // C no longer gets A's turn: D at (100, 0, 0), B's local (0, 5, 0) and C's local (0, 0, 1) add
    // up to (100, 5, 1).
    EXPECT_NEAR(c->transform->Position().x, 100, 1e-4);
    EXPECT_NEAR(c->transform->Position().y, 5, 1e-4);
    EXPECT_NEAR(c->transform->Position().z, 1, 1e-4);
    const auto before = c->transform->Version();
    a->transform->SetLocalPosition({7, 7, 7});  // no longer above C
    // The version must stay put when an unrelated object moves, so that B's former parent no
    // longer affects anything kept for C.
    EXPECT_EQ(c->transform->Version(), before);
}

TEST_F(LifecycleTest, WorldToLocalFollowsEveryChangeAboveIt) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    GameObject* leaf = GameObject::Create("Leaf");
    mid->transform->SetParent(root->transform);
    leaf->transform->SetParent(mid->transform);
    const Vec3 world(3, -2, 7);
    // Each change above the leaf: its world-to-local must be the inverse of its local-to-world now.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { root->transform->SetPosition({1, 2, 3}); },
        [&] { mid->transform->SetLocalEulerAngles({0, 40, 10}); },
        [&] { root->transform->SetLocalScale({2, 1, 0.5f}); },
        [&] { leaf->transform->SetLocalPosition({0, 1, 0}); },
        [&] { mid->transform->SetParent(nullptr); },
        [&] { mid->transform->SetParent(root->transform, false); },
    };
    // The changes build on one another, since nothing is reset between rounds. The first does
    // nothing and checks the starting state; the later ones move, turn, scale and reparent at
    // different levels above the leaf, and one moves the leaf itself.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        for (int again = 0; again < 2; ++again) {  // the second read comes from what was kept
            const Mat4 inverse = glm::inverse(leaf->transform->LocalToWorldMatrix());
            // The comparison is exact, with no tolerance, so the stored matrix must equal what
            // glm::inverse gives for the current local-to-world matrix.
            EXPECT_EQ(leaf->transform->WorldToLocalMatrix(), inverse) << "change " << i;
            EXPECT_EQ(leaf->transform->InverseTransformPoint(world), Vec3(inverse * Vec4(world, 1))) << "change " << i;
        }
    }
}

/// Switches another component off and on again from its Update, or off only.
class Switcher : public Component {
public:
    Component* target = nullptr;
    bool backOn = true;
    void Update() override {
        if (!target) return;
        // Happens in the middle of the update pass, while components later in the order are still
        // waiting for their turn.
        target->SetEnabled(false);
        if (backOn) target->SetEnabled(true);
        // Cleared after use, so the switch happens in one frame only and the frames after it show
        // its lasting effect.
        target = nullptr;
    }
};

TEST_F(LifecycleTest, UpdatesReachTheComponentsEnabledWhenThePassBeganInTheirOrder) {
    // Three probes, a switcher between them, and plenty of components with nothing to do.
    GameObject* o = GameObject::Create("Host");
    o->AddComponent<Probe>("first");
    auto* switcher = o->AddComponent<Switcher>();
    auto* second = o->AddComponent<Probe>("second");
    auto* third = o->AddComponent<Probe>("third");
    // Idle components make sure that the order of the probes holds when many others exist that
    // override nothing.
    for (int i = 0; i < 50; ++i) GameObject::Create("Idle")->AddComponent<Component>();
    // Lets every component start before the journal is cleared and the switching begins.
    StepFrames(1);

    // Off and on again inside the pass: like a newly enabled one, it waits for the next frame.
    journal.clear();
    // second comes after the switcher in the order, so it has not had its Update when it is
    // switched off and on. Checking only whether it is enabled when its turn comes would still
    // call it; the expected result leaves it out for this frame.
    switcher->target = second;
    StepFrames(1);
    std::vector<std::string> updates;
    for (const std::string& line : journal)
        if (line.ends_with(":Update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"first:Update", "third:Update"}));

    // Off for good: no more calls; the others go on in their order.
    journal.clear();
    switcher->target = third;
    switcher->backOn = false;
    StepFrames(2);
    updates.clear();
    for (const std::string& line : journal)
        if (line.ends_with(":Update")) updates.push_back(line);
    // Two frames with two entries each. second is back, and still in its old place after first
    // even though it was enabled again later, while third was stopped before its turn in the first
    // of these frames.
    EXPECT_EQ(updates, (std::vector<std::string>{"first:Update", "second:Update", "first:Update", "second:Update"}));
}

TEST(EulerAngles, ReportedFrom0To360) {
    struct Case { Vec3 in, out; };
    // Each angle goes to a quaternion and back and must return within one turn: -90 becomes 270,
    // -10 becomes 350 and 450 becomes 90, while angles already in range come back as they were.
    for (Case c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, 0, 0}, {350, 0, 0}},
                   Case{{0, 450, 0}, {0, 90, 0}}}) {
        Vec3 e = Math::EulerAngles(Math::Euler(c.in));
        // The tolerance covers rounding in the conversion, but the numbers are compared plainly,
        // so 359.9999 would not pass for 0.
        EXPECT_NEAR(e.x, c.out.x, 1e-3);
        EXPECT_NEAR(e.y, c.out.y, 1e-3);
        EXPECT_NEAR(e.z, c.out.z, 1e-3);
    }
}
