// Shows the name of the truck on the vehicle page and where it stands in the lineup, following
// the page's shown truck.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class TruckNameplate : public engine::Component {
public:
    std::vector<std::string> names;  ///< per truck index
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> countText;  ///< "3 / 10"

    void LateUpdate() override;
};

}  // namespace game
