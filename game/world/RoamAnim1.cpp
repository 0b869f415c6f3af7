/*
 * Each frame measures the distance from the model to the tagged object and, within range, turns,
 * moves and animates the model. SpeedToLook climbs while in range and sinks outside it, weighting
 * the point to face. A deadly collision sets Is_Died, which ends all further updates.
 */
#include "game/world/RoamAnim1.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::Vec3;

namespace game {

namespace {
/// Forward axis turned towards the point, world up kept up.
void Face(engine::Transform& t, const Vec3& point) {
    Vec3 d = point - t.Position();
    // A point at the object's own position gives no direction to look in.
    if (glm::length(d) < 1e-5f) return;
    t.LookAt(point);
}
}  // namespace

void RoamAnim1::Start() {
    Dinos = engine::GameObject::FindWithTag("Dino");
    Is_Died = false;
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->loop = true;
}

void RoamAnim1::Update() {
    if (Is_Died || !Animal1 || !Dinos) return;
    Vec3 animal = Animal1->transform->Position();
    Vec3 dino = Dinos->transform->Position();
    DistanceBt = glm::distance(animal, dino);
    if (DistanceBt <= static_cast<float>(DistanceToFind)) {
        // With both switches clear the model itself turns; the other combinations turn this
        // component's own object.
        if (!TowardsDino && !Is_ToFixAngle) Face(*Animal1->transform, dino);
        else if (TowardsDino && Is_ToFixAngle) Face(*transform, SpeedToLook * animal + dino);
        else Face(*transform, SpeedToLook * animal - dino);

        Vec3 along = Animal1->transform->Forward() * (Animal1Speed * engine::Time::deltaTime);
        Animal1->transform->Translate(Is_ToFixAngle ? along : -along);

        auto* clips = Animal1->GetComponent<engine::Animation>();
        if (SpeedToLook <= 2) SpeedToLook += 0.01f;
        if (Is_Hunt) {
            if (clips) clips->CrossFade("RunNew");
            // Set after this frame's move, so the first hunting frame still uses the old speed.
            Animal1Speed = 5;
        } else if (clips) {
            clips->CrossFade("WalkNew");
        }
        // With the equal step above, the weight gains about 0.02 a frame up to roughly 2, but
        // loses only 0.01 a frame out of range.
        if (SpeedToLook <= 2) SpeedToLook += 0.01f;
    } else if (SpeedToLook > 0) {
        SpeedToLook -= 0.01f;
    }
}

void RoamAnim1::OnCollisionEnter(const engine::Collision& collision) {
    if (Is_Died || !collision.gameObject || collision.gameObject->tag != "Dinos") return;
    if (Animal1)
        if (auto* clips = Animal1->GetComponent<engine::Animation>()) clips->Play("DieNew");
    engine::Log::Info("Dino");
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->loop = false;
    // From here Update returns at once, so no walk or run cross-fade replaces the death clip.
    Is_Died = true;
}

}  // namespace game
