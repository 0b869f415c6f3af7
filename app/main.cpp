// dinohaul: parses the command line and runs the game.
#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"

#include "/tmp/su/Stamp.h"
#include <cstdlib>
int main(int argc, char** argv) {
    STAMP("main0"); std::atexit([]{ STAMP("atexit"); });
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::cerr << "dinohaul: " << error << "\n" << app::UsageText();
        return 2;
    }
    return app::RunGame(*options, std::cout, std::cerr);
}
