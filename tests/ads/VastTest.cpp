// Reading house ads from VAST documents: what a good InLine gives, what counts as no fill, and
// what counts as broken.
#include <gtest/gtest.h>

#include "services/ads/desktop/VastAd.h"

using services::ads::Vast;
using services::ads::VastResult;

namespace {

// Links in the documents are resolved against this address. A leading slash goes to the host's
// root, a plain name to /ads/network1/, and the query is not carried over.
const char* kBase = "http://127.0.0.1:8080/ads/network1/rewarded.xml?appKey=k";

// Wraps the two parts under test in a document that is otherwise complete, so a broken case fails
// for the part it passes in and not for something else.
std::string InLine(const std::string& linear, const std::string& picture) {
    return R"(<VAST version="4.1"><Ad id="a1"><InLine><AdTitle>T</AdTitle>
        <Impression><![CDATA[ /track/impression ]]></Impression>
        <Creatives><Creative><Linear>)" + linear + R"(</Linear></Creative>
        <Creative><CompanionAds><Companion>)" + picture + R"(</Companion></CompanionAds></Creative>
        </Creatives></InLine></Ad></VAST>)";
}

TEST(VastTest, AnInLineGivesItsLinksDurationAndPicture) {
    VastResult r = Vast::Parse(InLine(R"(<Duration>00:00:12.500</Duration><TrackingEvents>
            <Tracking event="start">t/start</Tracking><Tracking event="closeLinear">t/close</Tracking>
            <Tracking event="midpoint">t/mid</Tracking><Tracking event="skip">javascript:alert(1)</Tracking>
            </TrackingEvents><VideoClicks><ClickThrough>https://example.com/go</ClickThrough></VideoClicks>)",
                                      R"(<StaticResource creativeType="image/jpeg">pic.jpg</StaticResource>)"),
                               kBase);
    // Stops here on failure, since the checks below read an ad that would not have been filled in.
    ASSERT_EQ(r.kind, VastResult::Kind::Ad) << r.error;
    EXPECT_EQ(r.ad.id, "a1");
    EXPECT_DOUBLE_EQ(r.ad.durationSeconds, 12.5);
    EXPECT_EQ(r.ad.impressions, std::vector<std::string>{"http://127.0.0.1:8080/track/impression"});
    EXPECT_EQ(r.ad.pictureUrl, "http://127.0.0.1:8080/ads/network1/pic.jpg");
    EXPECT_EQ(r.ad.clickThrough, "https://example.com/go");
    EXPECT_EQ(r.ad.tracking["start"], std::vector<std::string>{"http://127.0.0.1:8080/ads/network1/t/start"});
    // The document says closeLinear, but the link is filed under "close".
    EXPECT_EQ(r.ad.tracking["close"], std::vector<std::string>{"http://127.0.0.1:8080/ads/network1/t/close"});
    // Uses count() because operator[] would add the missing key and so hide what is being asked.
    EXPECT_FALSE(r.ad.tracking.count("midpoint")) << "events we never report are left out";
    // Reading with [] gives an empty list both when the event was left out and when it was kept
    // without links.
    EXPECT_TRUE(r.ad.tracking["skip"].empty()) << "a link that is not http(s) is dropped";
}

// A well-formed VAST without an Ad is a normal answer meaning there is nothing to show, and must
// stay apart from a broken document. The second text adds an XML declaration and a blank between
// the tags.
TEST(VastTest, AnEmptyVastIsNoFill) {
    for (const char* text : {R"(<VAST version="4.1"/>)", R"(<?xml version="1.0"?><VAST version="4.0"> </VAST>)"})
        EXPECT_EQ(Vast::Parse(text, kBase).kind, VastResult::Kind::NoFill) << text;
}

struct BrokenCase {
    const char* name;
    std::string text;
};

class BrokenVastTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenVastTest, IsAFailedLoad) {
    VastResult r = Vast::Parse(GetParam().text, kBase);
    EXPECT_EQ(r.kind, VastResult::Kind::Broken);
    // A broken document has to come with a reason.
    EXPECT_FALSE(r.error.empty());
}

// A picture that is fine, so the duration cases below have just one thing wrong with them.
const std::string kPng = R"(<StaticResource creativeType="image/png">p.png</StaticResource>)";

// The first cases fail as documents: cut off, empty, another root element, or a Wrapper that
// points elsewhere instead of holding the ad. The duration cases show that a missing, unreadable,
// zero or hour-long time is refused. In the last three no usable picture is left: none given, a
// resource of a video type, or a link that is not http(s).
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenVastTest,
    ::testing::Values(BrokenCase{"NotXml", "<VAST><Ad><InLine>"}, BrokenCase{"Empty", ""},
                      BrokenCase{"NotVast", "<html><body>502</body></html>"},
                      BrokenCase{"Wrapper", R"(<VAST><Ad><Wrapper><VASTAdTagURI>x</VASTAdTagURI></Wrapper></Ad></VAST>)"},
                      BrokenCase{"NoDuration", InLine("", kPng)},
                      BrokenCase{"BadDuration", InLine("<Duration>12 seconds</Duration>", kPng)},
                      BrokenCase{"ZeroDuration", InLine("<Duration>00:00:00</Duration>", kPng)},
                      BrokenCase{"TooLong", InLine("<Duration>01:00:00</Duration>", kPng)},
                      BrokenCase{"NoPicture", InLine("<Duration>00:00:05</Duration>", "")},
                      BrokenCase{"VideoOnly", InLine("<Duration>00:00:05</Duration>",
                                                     R"(<StaticResource creativeType="video/mp4">v.mp4</StaticResource>)")},
                      BrokenCase{"PictureNotHttp", InLine("<Duration>00:00:05</Duration>",
                                                          R"(<StaticResource creativeType="image/png">file:///etc/passwd</StaticResource>)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VastTest, DurationsAndLinks) {
    // One minute and five seconds: 60 + 5 = 65.
    EXPECT_DOUBLE_EQ(Vast::ParseDuration("00:01:05"), 65);
    EXPECT_DOUBLE_EQ(Vast::ParseDuration(" 00:00:07.25 "), 7.25);
    // A negative result means the text is no duration. All three parts are needed, minutes and
    // seconds must stay below 60, and nothing may follow the number.
    for (const char* bad : {"1:00", "00:61:00", "00:00:60", "aa:bb:cc", "00:00:05x", "-1:00:00"})
        EXPECT_LT(Vast::ParseDuration(bad), 0) << bad;
    EXPECT_EQ(Vast::Resolve("x.png", "http://h:1/a/b.xml?q=1"), "http://h:1/a/x.png");
    EXPECT_EQ(Vast::Resolve("/x.png", "http://h:1/a/b.xml"), "http://h:1/x.png");
    // A link that starts with two slashes brings its own host and takes just the scheme, https,
    // from the base.
    EXPECT_EQ(Vast::Resolve("//cdn/x.png", "https://h/a/b.xml"), "https://cdn/x.png");
    // The scheme is recognised in capitals too, and a full link is returned as written.
    EXPECT_EQ(Vast::Resolve("HTTPS://c/x", "http://h/"), "HTTPS://c/x");
    // A base without a path gets the slash it lacks.
    EXPECT_EQ(Vast::Resolve("x.png", "http://h"), "http://h/x.png");
    // An empty string means the link cannot be used: another scheme, a blank inside, or no link.
    for (const char* bad : {"market:details", "javascript:x", "file:/x", "a b.png", ""})
        EXPECT_EQ(Vast::Resolve(bad, "http://h/a/"), "") << bad;
}

// Reads the six sample files in the asset folder, three networks with two kinds each, so an edit
// that breaks one fails here by its path.
TEST(VastTest, EverySampleCreativeReads) {
    for (const char* network : {"network1", "network2", "network3"})
        for (const char* kind : {"interstitial", "rewarded"}) {
            std::string path = std::string(DINOHAUL_ASSET_DIR) + "/remote/ads/" + network + "/" + kind + ".xml";
            std::FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_TRUE(file) << path;
            std::string text;
            char buffer[4096];
            // Appends exactly the number of bytes read, as the buffer has no terminating zero. A
            // read of 0 bytes ends the loop.
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
            std::fclose(file);
            // No server is needed: Parse gets the text itself, and the address just serves as the
            // base for its links.
            VastResult r = Vast::Parse(text, std::string("http://127.0.0.1:1/ads/") + network + "/" + kind + ".xml");
            ASSERT_EQ(r.kind, VastResult::Kind::Ad) << path << ": " << r.error;
            EXPECT_GT(r.ad.durationSeconds, 3) << path;
            EXPECT_FALSE(r.ad.clickThrough.empty()) << path;
            EXPECT_EQ(r.ad.tracking["complete"].size(), 1u) << path;
        }
}

}  // namespace
