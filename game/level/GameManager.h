// One level, from spawn to result, in the level scene ("Playarea").
//
// Start: the chosen level, truck and (2.7 s later) cargo are spawned at tagged points; two
// introduction cameras hand over to the chase camera after 3 s, when the level timer starts; the
// level number picks the weather; first-time players get the tutorial. Play: the timer counts the
// level's time budget down; pause and resume; the chase and driver's views. Endings: the finish
// trigger (reported by PlayerTruck) opens the complete page and pays out; a time-out or a fail
// zone (LevelFailScript) opens the resume page, whose rewarded video continues the level once per
// ending and whose 5 s countdown otherwise leads to the fail page.
//
// Sections of GameManager.cpp: start and spawning · cameras and views · pause. Of
// GameManagerOutcome.cpp: level timer · resume page and continue · completion · buttons.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/level/PlayerCarLookup.h"
#include "game/session/AdManager.h"

namespace engine {
class Image;
class Light;
class Rigidbody;
class Text;
}  // namespace engine

namespace game {

class PlayerTruck;
}  // namespace game

namespace vehicle {
class TouchDriveControls;
}

namespace game {

class GameManager : public engine::Component {
public:
    static constexpr float introFirstCut = 1;     ///< s from start to the second camera
    static constexpr float introSecondCut = 2;    ///< s the second camera shows
    static constexpr float testIntro = 3.5f;      ///< s to the chase camera in test mode
    static constexpr float goodsDelay = 2.7f;     ///< s from start to the cargo
    static constexpr float stopTimeDelay = 1;     ///< s from the pause press to the stopped clock
    static constexpr float resumeSeconds = 5;     ///< s the continue offer stays up
    static constexpr float continueSeconds = 30;  ///< s granted by a continue after a time-out
    static constexpr int levelReward = 3000;      ///< coins for every completed level
    static constexpr float completeDelay = 1;     ///< s from the finish line to the complete page
    static constexpr float respawnGoodsDelay = 0.7f;  ///< s from a continue to the new cargo
    /// m above a checkpoint that a continued truck is put down, so its wheels never start inside
    /// the road.
    static constexpr float respawnLift = 0.5f;

    /// The level of the current scene, set when it wakes.
    static inline engine::Ref<GameManager> mee;

    // Spawn data (scene values).
    std::vector<engine::Template> Levels;      ///< entry n-1 is level n
    std::vector<engine::Template> playerCars;  ///< by truck index from 0
    std::vector<engine::Template> GoodsObj;    ///< entry n-1 rides in level n
    std::vector<engine::Template> Themes;
    bool isTesting = false;  ///< spawn by the numbers below instead of the player's choices
    int ThemeNumber = 1, LevelNum = 1, CarNum = 1, GoodsNum = 1;  ///< test mode, from 1
    engine::Ref<engine::GameObject> CarSpawnPoint, GoodsSpawnPoint, StartCamera, SecondCamera;  ///< found at start

    // Pages, texts and cameras (scene values).
    engine::Ref<engine::GameObject> PausePopup, WatchVideoPopup, LevelCompletePopup, LevelFailPopup;
    engine::Ref<engine::Text> Pause_TotalScoreText, LC_TotalScoreText, LF_TotalScoreText;
    engine::Ref<engine::Text> LevelsScoreText, LC_LevelRewardsText, LC_CoinsText;
    engine::Ref<engine::Text> TimerText;
    engine::Ref<engine::Image> Resumefillimg;
    engine::Ref<engine::GameObject> TutorialObj;
    engine::Ref<engine::GameObject> RccCamera;  ///< the chase camera rig, off during the introduction
    engine::Ref<engine::GameObject> Cockpit;    ///< overlay of the driver's view
    engine::Ref<engine::GameObject> rain, snow;
    engine::Ref<engine::Light> light;
    engine::Ref<engine::GameObject> TrucksLights;  ///< the truck's "Lights", found at start
    // Our additions to the pages: why the continue is offered, the seconds left on it, and the
    // double-coins offer (used once per completion).
    engine::Ref<engine::Text> ResumeReasonText, ResumeCountText;
    engine::Ref<engine::GameObject> DoubleCoinsBtn;
    /// The on-screen driving controls the spawned truck listens to.
    engine::Ref<vehicle::TouchDriveControls> DriveControls;

    // Timing and scoring.
    std::vector<float> LevelTime;  ///< s per level; the running level counts its entry down
    std::vector<int> ScoreArray;   ///< completion scores to draw from
    bool StartTimer = false;
    bool Isresumepageopened = false;
    float timervalue = resumeSeconds;  ///< s left on the resume page
    bool timerEnd = false;             ///< the time ran out (the continue restarts the clock)
    bool lvlLc = false;                ///< the level has ended; blocks further endings
    int CamCount = 0;                  ///< 0 outside view, 1 driver's view
    int GeneratedScore = 0, RewardScore = 0, CoinsEarned = 0;

    GameManager();
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Start and spawning.
    void SpawnLevels();
    void SpawnPlayerCar();
    void SpawnGoods();
    void SpawnTheme();

    // Cameras, views and the clock.
    void EnableOtherCamera();
    void EnableRealCamera();
    void CameraButtonClicked();
    void StopTime();
    void StartTime();
    void CloseTutorial();

    // Outcome.
    void StartLevelTime();
    void ShowresumePage();
    void HideResumePage();
    void Watchvideobuttonclicked();
    void WatchVideoSuccessEvent();
    void LoadLevelComplete();
    void AssignScore();
    void AssignLevelRewards();
    void AssignCoins();
    void GetDoubleCoins();
    /// The double-coins offer: a rewarded video, then GetDoubleCoins once.
    void DoubleCoinsButtonClicked();
    void ButtonClickEvents(const std::string& BtnName);

    /// The level number in play (LevelToLoad), from 1.
    static int LevelNumber();
    /// The level has ended, or its finish has been crossed and the complete page is coming:
    /// no further ending may start.
    bool Ended() const;
    /// s left of the level being played.
    float TimeLeft() const;
    /// The timer's text: whole minutes and whole seconds of `seconds`, two digits each ("01:05").
    static std::string FormatTime(float seconds);

private:
    /// Announces a page to the session controller, when there is one.
    void Announce(AdManager::PageType page, int LvlNo, int score);
    /// "UnlockedLevels" as the announcements pass it (default 1).
    static int UnlockedLevels();
    void ShowPage(engine::GameObject* page);
    void ShowFailPage();
    void ShowBalance(engine::Text* text);
    engine::Rigidbody* TruckBody() const;
    PlayerTruck* Truck() const;
    /// The active "PlayerCar" (pages ask every frame).
    engine::GameObject* TruckObject() const;
    void FollowWithChaseCamera(engine::GameObject* target, bool driverView);
    /// The look-around mount on the driver's seat, made on first use.
    engine::GameObject* DriverLookMount();
    void OutsideView();
    void ApplyWeather();
    /// The level's time-budget entry; null when LevelTime has none for this level.
    float* LevelTimeEntry();
    const float* LevelTimeEntry() const;

    PlayerCarLookup truckObject_;
};

}  // namespace game
