// Scenes and pages of the ads: the coins pop-up on the session canvas, the ad test page
// ("AdsCheck", a development page) and the sample menu it returns to ("MenuSample").
#pragma once
#include "engine/core/SceneManager.h"

namespace engine {
class Transform;
}

namespace game {

/// The coins pop-up, under the session controller's canvas.
void BuildCoinsAddedPopUp(engine::Transform* sessionCanvas);
engine::SceneBuild BuildAdsCheckScene(engine::Scene& scene);
engine::SceneBuild BuildMenuSampleScene(engine::Scene& scene);

}  // namespace game
