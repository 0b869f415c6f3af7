/*
 * Starts a delayed background load and shows its progress every frame. Update does nothing until
 * the coroutine has set AsyncProcess.
 */
#include "game/session/LoadingPage.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/session/GameEnums.h"

namespace game {

void LoadingPage::Start() {
    // Clears a time scale the previous scene may have left, such as 0 from a pause, before the
    // wait begins.
    engine::Time::timeScale = 1;
    if (goProgressBar) goProgressBar->SetFillAmount(0);
    StartCoroutine(ChangeScenewithDelay(2));
}

engine::Coroutine LoadingPage::ChangeScenewithDelay(float Delay) {
    co_await engine::WaitForSeconds(Delay);
    // Read after the wait, so the name set by then counts.
    AsyncProcess = engine::SceneManager::LoadSceneAsync(GameEnums::SceneToLoad);
    if (AsyncProcess) AsyncProcess->allowSceneActivation = true;
}

void LoadingPage::Update() {
    if (!AsyncProcess) return;
    // Scaled so that a progress of 0.9 fills the bar; 0.45 shows as 50%.
    float shown = AsyncProcess->progress / 0.9f;
    if (goProgressBar) goProgressBar->SetFillAmount(shown);
    // The slack keeps float rounding (0.9 * 0.75 / 0.9 = 0.7499999) from showing one percent less.
    if (goLoadingText)
        goLoadingText->text = engine::Str("Loading  ", static_cast<int>(std::floor(shown * 100 + 1e-3f)), "%");
}

void LoadingPage1::Start() { engine::SceneManager::LoadScene("MenuScene"); }

}  // namespace game
