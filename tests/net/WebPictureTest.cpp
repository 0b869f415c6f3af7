// Pictures from downloads: real PNG and JPEG files decode; lies in a header, broken files and
// other formats are errors found before any large allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/WebPicture.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/TestPictures.h"

using engine::Bitmap;
using engine::ImageCodec;
using engine::WebPicture;

namespace {

// Hands encoded bytes to WebPicture::Decode and checks either the pixels that come back or the
// error text it leaves. The good input is this 8 by 4 bitmap, red on the left half and blue on the
// right, encoded on the spot by ImageCodec. Most bad inputs are made from the same files by
// cutting them short, changing the size in the header or lowering the byte cap. No picture files
// on disk are needed.
Bitmap TwoColours() {
    Bitmap b(8, 4, glm::vec4(1, 0, 0, 1));
    for (int x = 4; x < 8; ++x)
        for (int y = 0; y < 4; ++y) b.Set(x, y, glm::vec4(0, 0, 1, 1));
    return b;
}

}  // namespace

TEST(WebPicture, PngAndJpegDecodeToTheirPixels) {
    std::string error;
    auto png = WebPicture::Decode(ImageCodec::EncodePng(TwoColours()), error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->Width(), 8);
    EXPECT_EQ(png->Height(), 4);
    EXPECT_EQ(png->BytesAt(1, 1), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(png->BytesAt(6, 2), glm::u8vec4(0, 0, 255, 255));

    auto jpeg = WebPicture::Decode(ImageCodec::EncodeJpeg(TwoColours(), 95), error);
    ASSERT_TRUE(jpeg) << error;
    EXPECT_EQ(jpeg->Width(), 8);
    // JPEG loses detail, so the colours are only roughly kept. The samples are taken at opposite
    // corners, away from the edge where red and blue meet.
    EXPECT_GT(jpeg->BytesAt(0, 0).r, 200);
    EXPECT_GT(jpeg->BytesAt(7, 3).b, 200);
}

TEST(WebPicture, AHeaderClaimingAHugePictureIsRefusedBeforeDecoding) {
    std::string error;
    EXPECT_FALSE(WebPicture::Decode(testsupport::PngClaiming(30000, 30000), error));
    EXPECT_NE(error.find("30000 x 30000"), std::string::npos) << error;
    // Just 32,784 pixels in all, so a limit on the pixel count alone would not be expected to
    // catch it; the width is what is too large.
    EXPECT_FALSE(WebPicture::Decode(testsupport::PngClaiming(2049, 16), error));

    // The same lie in a JPEG's frame header (SOF0: marker, length, precision, height, width).
    std::vector<std::uint8_t> jpeg = ImageCodec::EncodeJpeg(TwoColours());
    // Looks for the first SOF0 marker and writes 30000 as two bytes, high one first: 117 and 48,
    // since 117 * 256 + 48 = 30000. The loop's bound keeps these writes inside the file.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 30000 >> 8;
            jpeg[i + 6] = 30000 & 0xFF;
            jpeg[i + 7] = 30000 >> 8;
            jpeg[i + 8] = 30000 & 0xFF;
            break;
        }
    EXPECT_FALSE(WebPicture::Decode(jpeg, error));
    EXPECT_NE(error.find("30000 x 30000"), std::string::npos) << error;
}

TEST(WebPicture, BrokenFilesAndOtherFormatsAreErrors) {
    std::vector<std::uint8_t> png = ImageCodec::EncodePng(TwoColours());
    std::vector<std::uint8_t> jpeg = ImageCodec::EncodeJpeg(TwoColours());
    // The halved files keep their signatures, so they still look like a PNG and a JPEG and must
    // fail on what is missing.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"truncated PNG", {png.begin(), png.begin() + png.size() / 2}},
        {"PNG signature only", {png.begin(), png.begin() + 8}},
        {"truncated JPEG", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"HTML error page", {'<', 'h', 't', 'm', 'l', '>'}},
        {"nothing", {}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Fresh for each case, so a message left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(WebPicture::Decode(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(WebPicture, AFileOverTheByteCapIsRefused) {
    std::string error;
    engine::PictureLimits small;
    // Even the signature and header chunk of a PNG take 33 bytes, so any whole PNG is over this
    // cap.
    small.maxBytes = 16;
    EXPECT_FALSE(WebPicture::Decode(ImageCodec::EncodePng(TwoColours()), error, small));
    EXPECT_NE(error.find("more than 16"), std::string::npos) << error;
}
