// Hidden SDL windows with an OpenGL 3.3 core context (and, for the phone subset, an OpenGL ES 3.0 one), each
// made once per test program, for pixel tests of the OpenGL device. Without a display or a suitable driver
// they report why, and the tests skip.
#pragma once
#include <string>

namespace rendertest {

class GlTestContext {
public:
    static constexpr int width = 320;  ///< px
    static constexpr int height = 240;  ///< px

    /// The shared OpenGL 3.3 core context, made current; check Ok() before drawing.
    static GlTestContext& Get();
    /// The shared OpenGL ES 3.0 context, made current.
    static GlTestContext& GetEs();

    bool Ok() const { return ok; }
    const std::string& Error() const { return error; }

    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

private:
    explicit GlTestContext(bool es);
    ~GlTestContext();
    GlTestContext& MakeCurrent();

    void* window = nullptr;
    void* context = nullptr;
    bool ok = false;
    std::string error;
};

}  // namespace rendertest
