// Pictures painted in code, kept on disk between runs, so a start shows what the last one painted
// without painting it again.
//
// A picture is found by its key, which names everything it is painted from (kind, size, colours),
// and by the identity of the build that painted it: the build ids of the program and of the C and
// C++ runtime and maths libraries it paints with. A picture painted by any other code is never
// served. Each file also carries its key, size and a checksum of its pixels; a file that does not
// match is logged and painted afresh. Besides the current build's pictures, only those of the three
// builds written last are kept; older builds' folders are removed when this one first writes.
#pragma once
#include <optional>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

class PictureCache {
public:
    /// Keeps pictures under `folder` from now on, for this build.
    static void Open(const std::string& folder);
    /// The same with a given build identity (tests).
    static void Open(const std::string& folder, const std::string& identity);
    static void Close();
    static bool IsOpen();

    /// The picture kept under `key`, when this build painted one of that size and it reads back whole.
    static std::optional<Bitmap> Find(const std::string& key, int width, int height);
    /// Keeps the picture under `key`. Failing to write loses nothing but the next start's time.
    static void Keep(const std::string& key, const Bitmap& picture);

    /// The build ids this build's pictures are kept under.
    static std::string BuildIdentity();
    /// $XDG_CACHE_HOME/dinohaul/pictures, or ~/.cache/dinohaul/pictures; empty when neither is known.
    static std::string DefaultFolder();
};

}  // namespace engine
