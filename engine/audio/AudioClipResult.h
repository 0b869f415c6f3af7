// Outcome of loading a clip: the clip, or a readable reason why there is none.
#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioClip;
/// Clips are immutable once made, so sources and devices share them.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

struct AudioClipResult {
    AudioClipPtr clip;  ///< null when loading failed
    std::string error;  ///< empty on success

    bool Ok() const { return clip != nullptr; }
};

}  // namespace engine
