// Textures from files and memory, what bad data gives, and the procedural textures the scenes paint with.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "engine/render/ImageCodec.h"
#include "engine/render/Texture.h"

namespace {

using engine::Bitmap;
using engine::Texture;

// The two marked pixels sit at opposite corners of a picture that isn't square and differ in
// colour and alpha, so swapped axes, a flip or a lost alpha channel all show up when the pixels
// are compared.
Bitmap Sample() {
    Bitmap image(3, 2, glm::vec4(0, 0, 0, 1));
    image.Set(0, 0, {1, 0, 0, 1});
    image.Set(2, 1, {0, 0, 1, 0.5f});
    return image;
}

TEST(TextureTest, PngFromMemoryAndFromAFileKeepsEveryPixel) {
    const Bitmap original = Sample();
    const std::vector<std::uint8_t> png = engine::ImageCodec::EncodePng(original);
    const std::string path = ::testing::TempDir() + "/dinohaul_texture_test.png";
    // A fatal check, because FromFile below needs this file to exist.
    ASSERT_TRUE(engine::ImageCodec::WritePng(original, path));

    // Both loads run while the list is built, before the first pass of the loop, so the file has
    // to stay in place until then and is removed after the loop.
    for (const engine::TextureLoadResult& loaded : {Texture::FromMemory(png), Texture::FromFile(path)}) {
        ASSERT_TRUE(loaded) << loaded.error;
        ASSERT_EQ(loaded.texture->Width(), 3);
        ASSERT_EQ(loaded.texture->Height(), 2);
        EXPECT_EQ(loaded.texture->GetImage().Pixels(), original.Pixels());
    }
    std::remove(path.c_str());
}

TEST(TextureTest, BadDataAndMissingFilesGiveAnErrorNotATexture) {
    // Begins with the four bytes that open a PNG signature and departs from it at the fifth, so a
    // decoder that looks no further than the letters would take it for a picture.
    const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    struct Case {
        const char* what;
        engine::TextureLoadResult result;
    };
    const Case cases[] = {
        {"garbage", Texture::FromMemory(garbage)},
        {"nothing", Texture::FromMemory({})},
        {"missing file", Texture::FromFile("/nonexistent/dir/ground.png")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        EXPECT_FALSE(c.result.error.empty()) << c.what;
    }
    // The message has to name the path, so that whoever reads it can tell which file was not
    // found.
    EXPECT_NE(Texture::FromFile("/nonexistent/dir/ground.png").error.find("/nonexistent/dir/ground.png"), std::string::npos);
}

TEST(TextureTest, JpegDecodesToAboutTheColourItWasSavedWith) {
    // JPEG is lossy, but a flat colour has no edges to smear, so a small tolerance will do: 0.03
    // is between seven and eight steps of 255.
    const Bitmap orange(16, 16, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    const engine::TextureLoadResult loaded = Texture::FromMemory(engine::ImageCodec::EncodeJpeg(orange, 95));
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.texture->Width(), 16);
    const glm::vec4 c = loaded.texture->GetImage().At(8, 8);
    EXPECT_NEAR(c.r, 1.0f, 0.03f);
    EXPECT_NEAR(c.g, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.0f, 0.03f);
    // JPEG stores no alpha, so the decoder has to fill it in, and opaque is expected exactly,
    // without a tolerance.
    EXPECT_EQ(c.a, 1.0f);

    // Stops inside its first segment: the length bytes 0x00 0x10 announce 16 bytes, themselves
    // included, and only six are there.
    const std::vector<std::uint8_t> truncated = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    EXPECT_FALSE(Texture::FromMemory(truncated));
}

// A path that can't be opened gives an empty vector, not an error, which is why the callers assert
// that the result is not empty. Binary mode keeps the bytes unchanged where text mode would
// translate line ends.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TextureTest, PicturesThatWouldOverrunTheDecoderOrClaimAHugeSizeAreRefused) {
    // One string serves all three decodes. Each check looks for different words, so a message left
    // over from an earlier decode can't satisfy a later one.
    std::string error;
    // Found by the picture fuzz target: a Huffman table of 257 codes, which stb wrote past its end.
    const auto huffman = FileBytes(std::string(DINOHAUL_ROOT_DIR) + "/tests/fuzz/picture/crash-jpeg-huffman-overflow");
    // Without this a missing sample would be refused for being empty, and the refusal below would
    // prove nothing about the Huffman table.
    ASSERT_FALSE(huffman.empty());
    EXPECT_FALSE(engine::ImageCodec::Decode(huffman, error));
    EXPECT_NE(error.find("Huffman table"), std::string::npos) << error;

    // Found by the fuzz target too: a PNG chunk claiming 2 GB in a file of a few hundred bytes.
    const auto chunk = FileBytes(std::string(DINOHAUL_ROOT_DIR) + "/tests/fuzz/picture/oom-png-chunk-longer-than-the-file");
    ASSERT_FALSE(chunk.empty());
    EXPECT_FALSE(engine::ImageCodec::Decode(chunk, error));
    EXPECT_NE(error.find("runs past the end of the file"), std::string::npos) << error;

    // A PNG header that claims 16000 x 16000 pixels (1 GB decoded).
    std::vector<std::uint8_t> png = engine::ImageCodec::EncodePng(Bitmap(2, 2, glm::vec4(1)));
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // so the width is at bytes 16 to 19 and the height at 20 to 23, highest byte first. 0x3E80 is
    // 62 * 256 + 128 = 16000. The chunk's checksum is not redone, so the size must be what gets
    // reported, not the checksum.
    png[16] = 0, png[17] = 0, png[18] = 0x3E, png[19] = 0x80;
    png[20] = 0, png[21] = 0, png[22] = 0x3E, png[23] = 0x80;
    EXPECT_FALSE(engine::ImageCodec::Decode(png, error));
    EXPECT_NE(error.find("16000 x 16000 pixels"), std::string::npos) << error;
}

TEST(TextureTest, EditsMoveTheVersionOnSoTheGpuCopyFollows) {
    auto texture = Texture::Solid({1, 1, 1, 1}, 2);
    const std::uint32_t before = texture->Version();
    // The edit goes through a callback, which lets the texture move its version on once the
    // picture may have changed. The checks ask for a different number, not for a step of one.
    texture->Modify([](Bitmap& image) { image.Set(0, 0, {0, 0, 0, 1}); });
    EXPECT_NE(texture->Version(), before);
    const std::uint32_t afterEdit = texture->Version();
    // The wrap mode changes no pixel, yet it has to move the version too, or a copy that is
    // refreshed by version would keep the old setting.
    texture->SetWrap(engine::TextureWrap::Clamp);
    EXPECT_NE(texture->Version(), afterEdit);
    // A copy needs an id of its own: anything that keeps data by id would otherwise mix up the two
    // textures.
    const Texture copy(*texture);
    EXPECT_NE(copy.Id(), texture->Id());
}

TEST(TextureTest, HalvingAPictureBlendsWhatEachOfItsPixelsCovers) {
    // Even sizes average 2 x 2 blocks; an odd size samples at the new pixels' centres; a side of 1 stays 1.
    Bitmap even(4, 2, glm::vec4(0, 0, 0, 1));
    // White and red fall in the left block with two black pixels: red is 2 * 255 / 4 = 127.5,
    // stored as 128, green and blue 63.75, stored as 64. The clear blue pixel falls in the right
    // block: blue is 64 and alpha 3 * 255 / 4 = 191. Its blue counts in full although its alpha is
    // 0, so colours are not weighted by alpha.
    even.Set(0, 0, {1, 1, 1, 1});
    even.Set(1, 1, {1, 0, 0, 1});
    even.Set(2, 0, {0, 0, 1, 0});
    Bitmap odd(3, 1, glm::vec4(0, 0, 0, 1));
    // The single new pixel has its centre at 1.5 old pixels, which is the centre of the middle
    // one, so pure green is expected with no black mixed in.
    odd.Set(1, 0, {0, 1, 0, 1});
    Bitmap column(1, 4, glm::vec4(0, 0, 0, 1));
    column.Set(0, 2, {0, 0, 1, 1});
    column.Set(0, 3, {0, 0, 1, 1});
    struct Case {
        const char* what;
        Bitmap picture;
        int width, height;
        std::vector<glm::u8vec4> expected;  ///< row by row
    };
    const Case cases[] = {
        {"4 x 2", even, 2, 1, {{128, 64, 64, 255}, {0, 0, 64, 191}}},
        {"3 x 1", odd, 1, 1, {{0, 255, 0, 255}}},
        {"1 x 4", column, 1, 2, {{0, 0, 0, 255}, {0, 0, 255, 255}}},
        {"1 x 1", Bitmap(1, 1, glm::vec4(1, 0, 0, 1)), 1, 1, {{255, 0, 0, 255}}},
    };
    for (const Case& c : cases) {
        const Bitmap half = c.picture.HalfSize();
        ASSERT_EQ(half.Width(), c.width) << c.what;
        ASSERT_EQ(half.Height(), c.height) << c.what;
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(half.BytesAt(i % c.width, i / c.width), c.expected[static_cast<std::size_t>(i)]) << c.what << ", pixel " << i;
    }
    // An empty picture stays empty; the rule that a side never drops below 1 must not turn it into
    // a pixel.
    EXPECT_TRUE(Bitmap().HalfSize().Empty());
}

TEST(TextureTest, CheckerAlternatesCellsStartingWithTheFirstColour) {
    const glm::vec4 a(1, 0, 0, 1);
    const glm::vec4 b(0, 0, 1, 1);
    const auto checker = Texture::Checker(8, 4, a, b);
    const Bitmap& image = checker->GetImage();
    // Four cells across 8 pixels make each cell 2 pixels wide. Pixel (2, 0) is in cell (1, 0), an
    // odd sum, so it takes the second colour; (7, 7) is in cell (3, 3), an even sum, so it takes
    // the first.
    EXPECT_EQ(image.At(0, 0), a);
    EXPECT_EQ(image.At(2, 0), b);
    EXPECT_EQ(image.At(0, 2), b);
    EXPECT_EQ(image.At(7, 7), a);
}

TEST(TextureTest, NoiseIsRepeatableAndTilesSeamlessly) {
    const auto first = Texture::Noise(64, 7, {0, 0, 0, 1}, {1, 1, 1, 1});
    const auto again = Texture::Noise(64, 7, {0, 0, 0, 1}, {1, 1, 1, 1});
    const auto other = Texture::Noise(64, 8, {0, 0, 0, 1}, {1, 1, 1, 1});
    EXPECT_EQ(first->GetImage().Pixels(), again->GetImage().Pixels());
    EXPECT_NE(first->GetImage().Pixels(), other->GetImage().Pixels());
    // Across the wrap the step from the last column to the first is as small as any step inside.
    const Bitmap& image = first->GetImage();
    float largestInside = 0;
    float largestAcross = 0;
    for (int y = 0; y < 64; ++y) {
        // Stops one column early, so that the step across the wrap is not counted among the inside
        // ones.
        for (int x = 0; x + 1 < 64; ++x) {
            largestInside = std::max(largestInside, std::abs(image.At(x + 1, y).r - image.At(x, y).r));
        }
        largestAcross = std::max(largestAcross, std::abs(image.At(0, y).r - image.At(63, y).r));
    }
    // The allowance of one 8-bit step covers rounding of the stored colours.
    EXPECT_LE(largestAcross, largestInside + 1.0f / 255.0f);
}

TEST(TextureTest, APaintedTextureIsPaintedOnceWhenFirstNeeded) {
    // Counted by the painter itself through a reference, so the test sees exactly when it runs.
    int painted = 0;
    auto texture = engine::Texture::Painted(4, 2, [&painted] {
        ++painted;
        return engine::Bitmap(4, 2, {0, 1, 0, 1});
    });
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(painted, 0) << "its size is known without painting it";
    EXPECT_EQ(texture->GetImage().At(3, 1), glm::vec4(0, 1, 0, 1));
    texture->GetImage();
    EXPECT_EQ(painted, 1);

    // Editing paints it first; replacing it never paints.
    auto edited = engine::Texture::Painted(2, 2, [] { return engine::Bitmap(2, 2, {1, 0, 0, 1}); });
    // Were the painter to run after the edit, it would wipe the blue pixel. Blue at (0, 0) and red
    // at (1, 1) together show that the edit landed on the painted picture.
    edited->Modify([](engine::Bitmap& image) { image.Set(0, 0, {0, 0, 1, 1}); });
    EXPECT_EQ(edited->GetImage().At(0, 0), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(edited->GetImage().At(1, 1), glm::vec4(1, 0, 0, 1));
    int replacedPaints = 0;
    auto replaced = engine::Texture::Painted(2, 2, [&replacedPaints] {
        ++replacedPaints;
        return engine::Bitmap(2, 2);
    });
    // The new picture differs in size from the 2 x 2 that was announced, so a width of 3 shows
    // that the size now comes from the picture.
    replaced->SetImage(engine::Bitmap(3, 3));
    EXPECT_EQ(replaced->Width(), 3);
    EXPECT_EQ(replacedPaints, 0);
}

}  // namespace
