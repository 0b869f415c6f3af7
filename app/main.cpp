// dinohaul: parses the command line and runs the game.
#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::cerr << "dinohaul: " << error << "\n" << app::UsageText();
        return 2;
    }
    return app::RunGame(*options, std::cout, std::cerr);
}
