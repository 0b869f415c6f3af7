// Helper for PrefsKillTest: the headless frame loop with one component that writes prefs in every
// frame's Update, until it is killed. The loop commits at the end of each frame. Usage:
// prefs_writer DIR. Prints "committed n" once frame n has ended.
#include <cstdio>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using engine::Prefs;
using engine::Str;

namespace {

// Safety net should the test never kill us; far more frames than any run needs.
constexpr int maxFrames = 1000000;

// Every key here is a function of n alone, so the test can tell whether a frame was stored whole.
void WriteFrame(int n) {
    Prefs::SetInt("Frame", n);
    Prefs::SetString("Frame.Label", Str("frame ", n));
    Prefs::SetInt("Square", static_cast<int>((static_cast<long long>(n) * n) % 1000003));
    Prefs::SetString("Padding", std::string(100 + n % 400, static_cast<char>('a' + n % 26)));
    if (n % 2 == 0) Prefs::SetInt("Flip", n / 2);
    else Prefs::SetString("Flip", Str("odd ", n));
    Prefs::SetString(Str("Log.", n), Str("entry ", n));
    if (n % 10 == 0) Prefs::SetInt("Every10", n / 10);
}

class Writer : public engine::Component {
public:
    int frame = 0;
    void Update() override { WriteFrame(++frame); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_writer DIR\n");
        return 2;
    }
    engine::Log::SetMinimumEchoLevel(engine::LogLevel::Warning);
    if (!Prefs::Open(argv[1])) {
        std::fprintf(stderr, "prefs_writer: could not open a store in %s\n", argv[1]);
        return 2;
    }
    engine::SceneManager::AddToBuild("Writer", [](engine::Scene& scene) -> engine::SceneBuild {
        scene.CreateObject("Writer")->AddComponent<Writer>();
        co_return;
    });
    engine::SceneManager::LoadScene(0);
    engine::SceneManager::ProcessLoads();
    for (int n = 1; n <= maxFrames; ++n) {
        engine::Engine::Frame(1.0 / 60);
        if (Prefs::PendingWrites() != 0) {
            std::fprintf(stderr, "prefs_writer: the commit of frame %d failed\n", n);
            return 3;
        }
        std::printf("committed %d\n", n);
        std::fflush(stdout);
    }
    engine::Engine::Reset();
    Prefs::Close();
    return 0;
}
