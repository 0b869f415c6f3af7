// The engagement pieces of the scenes: the reminder and games-service controllers on the session
// object, the rating, sharing, social and games-service pages on the session canvas, the page
// buttons that reach them, and the "PushController" page.
#pragma once
#include "engine/core/SceneManager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

void AddEngagementControllers(engine::GameObject* session);
void BuildEngagementPages(engine::Transform* sessionCanvas);
/// The social-buttons panel on the menu page, and its free-gift button that shows it again.
void BuildSocialPanel(engine::Transform* menuPage);
/// Gives the page buttons named for rating, achievements, leaderboard and sharing
/// under `root` the components that do those actions.
void WireEngagementButtons(engine::Transform* root);
engine::SceneBuild BuildPushControllerScene(engine::Scene& scene);

}  // namespace game
