// The three ad networks of this run. The game's start-up installs the desktop ones; tests put
// scripted stand-ins here. A network left empty never has an ad.
#pragma once
#include <memory>

#include "services/ads/Network1.h"
#include "services/ads/Network2.h"
#include "services/ads/Network3.h"

namespace services::ads {

struct AdNetworks {
    std::shared_ptr<Network1> network1;
    std::shared_ptr<Network2> network2;
    std::shared_ptr<Network3> network3;

    static AdNetworks& Current() {
        static AdNetworks current;
        return current;
    }
    static void Install(AdNetworks networks) { Current() = std::move(networks); }
};

}  // namespace services::ads
