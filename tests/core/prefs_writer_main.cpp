// Helper for PrefsKillTest: writes prefs frame after frame, like the game's frame loop, until it
// is killed. Usage: prefs_writer DIR. Prints "committed n" after frame n's commit.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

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
    for (int n = 1; n <= maxFrames; ++n) {
        WriteFrame(n);
        Prefs::Commit();
        if (Prefs::PendingWrites() != 0) {
            std::fprintf(stderr, "prefs_writer: the commit of frame %d failed\n", n);
            return 3;
        }
        std::printf("committed %d\n", n);
        std::fflush(stdout);
    }
    Prefs::Close();
    return 0;
}
