// The loading scene's page: two seconds after it starts it loads GameEnums::SceneToLoad in the
// background and shows the load's progress on a bar and a text.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LoadingPage : public engine::Component {
public:
    engine::Ref<engine::Image> goProgressBar;
    engine::Ref<engine::Text> goLoadingText;
    std::shared_ptr<engine::AsyncOperation> AsyncProcess;

    void Start() override;
    void Update() override;
    engine::Coroutine ChangeScenewithDelay(float Delay);
};

/// The redirect page: goes straight to the menu, without the loading page.
class LoadingPage1 : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
