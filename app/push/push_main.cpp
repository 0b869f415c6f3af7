// dinohaul-push: the local push service of Dino Haul.
#include <iostream>

#include "app/push/PushService.h"

// Hands the parsed command line to the service and returns its status; a faulty command line
// prints the error and usage, then exits with 2.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pushsvc::ServiceOptions options;
    std::string error;
    if (!pushsvc::ParseServiceOptions(args, options, error)) {
        std::cerr << "dinohaul-push: " << error << "\n" << pushsvc::ServiceUsage();
        return 2;
    }
    return pushsvc::RunService(options, std::cout, std::cerr);
}
