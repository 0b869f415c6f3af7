// Our HTTP client against real servers on 127.0.0.1: good answers, redirects, refused links, and
// servers that misbehave on purpose. Every transfer runs inside a timed task while frames step.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/Http.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/LoopbackServer.h"

using engine::Http;
using engine::HttpOptions;
using engine::HttpResponse;
using testsupport::RunFramesUntil;

namespace {

/// Runs one request in a timed task and keeps what came back.
class Fetcher : public engine::Component {
public:
    // Called inside the coroutine, so the request is made when the task runs and not when the test
    // hands it over.
    std::function<engine::HttpRequest()> make;
    HttpResponse response;
    bool finished = false;

    engine::Coroutine Fetch() {
        // Suspends this task until the transfer has ended, while frames go on. The flag is set
        // after the response is stored, so whoever sees finished can read the whole answer.
        response = co_await make();
        finished = true;
    }
};

// Gives each test an empty scene and a loopback server of its own. A test adds its routes to
// server.server, calls server.Start and then Fetch, which steps frames until the answer is in.
// StartFetch is for tests that act while the transfer is still running.
class HttpTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EmptyScene();
    }

    // Returns without waiting. The fetcher belongs to its game object, so the reference is good
    // only until that object is destroyed, and whatever make captures by reference must last until
    // the task has called it.
    Fetcher& StartFetch(std::function<engine::HttpRequest()> make) {
        auto* object = engine::GameObject::Create("Fetcher");
        auto* fetcher = object->AddComponent<Fetcher>();
        fetcher->make = std::move(make);
        fetcher->StartCoroutine(fetcher->Fetch());
        return *fetcher;
    }

    /// Fetches and steps frames until the answer is in; `frames` counts the frames that ran.
    HttpResponse Fetch(std::function<engine::HttpRequest()> make, double limit = 10) {
        Fetcher& f = StartFetch(std::move(make));
        frames = RunFramesUntil([&] { return f.finished; }, limit);
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // After a timeout the caller gets a response that was never filled in.
        EXPECT_TRUE(f.finished) << "no answer within " << limit << " s";
        return f.response;
    }

    // Short limits that keep the tests of bad servers to a few seconds: 2 s for the whole
    // transfer, and an earlier end if it stays under 100 bytes a second for 1 s.
    static HttpOptions Quick() {
        HttpOptions o;
        o.connectTimeout = 1;
        o.deadline = 2;
        o.lowSpeedBytes = 100;
        o.lowSpeedTime = 1;
        return o;
    }

    testsupport::LoopbackServer server;
    // Set anew by each Fetch, so it speaks for the last one only.
    int frames = 0;
};

TEST_F(HttpTest, DocumentsArriveWhole_AndAnErrorStatusIsAnError) {
    server.server.Get("/doc.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<GameData/>", "text/xml");
    });
    server.Start();

    HttpResponse ok = Fetch([&] { return Http::Get(server.Url("/doc.xml")); });
    EXPECT_TRUE(ok.Ok()) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "<GameData/>");

    // No route has this path, so the server itself answers 404.
    HttpResponse missing = Fetch([&] { return Http::Get(server.Url("/nothing.xml")); });
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.status, 404);
    EXPECT_NE(missing.error.find("HTTP status 404"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find("/nothing.xml"), std::string::npos) << "the log line names the link";
}

TEST_F(HttpTest, TwoRequestsRunSideBySide) {
    // Each answer takes 400 ms; in turn they would take 800.
    auto slow = [this](const httplib::Request& req, httplib::Response& res) {
        // Sleeps in 40 slices of 10 ms and looks at stopping between them, so that shutting the
        // server down need not wait for the full answer time.
        for (int i = 0; i < 40 && !server.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content(req.path, "text/plain");
    };
    server.server.Get("/a", slow);
    server.server.Get("/b", slow);
    server.Start();

    auto* object = engine::GameObject::Create("Pair");
    struct Pair : engine::Component {
        std::string a, b;
        bool finished = false;
        // The links are taken by value because the coroutine outlives the call that starts it;
        // references to the temporary strings would dangle after the first suspension.
        engine::Coroutine Run(std::string ua, std::string ub) {
            // Both requests are made before either is awaited. Making the second after the first
            // await would run them in turn.
            engine::HttpRequest first = Http::Get(ua);
            engine::HttpRequest second = Http::Get(ub);
            a = (co_await first).body;
            b = (co_await second).body;
            finished = true;
        }
    };
    auto* pair = object->AddComponent<Pair>();
    const auto start = std::chrono::steady_clock::now();
    pair->StartCoroutine(pair->Run(server.Url("/a"), server.Url("/b")));
    RunFramesUntil([&] { return pair->finished; }, 5);
    ASSERT_TRUE(pair->finished);
    EXPECT_EQ(pair->a, "/a");
    EXPECT_EQ(pair->b, "/b");
    // Lies between the 0.4 s of two answers side by side and the 0.8 s of one after the other.
    EXPECT_LT(testsupport::SecondsSince(start), 0.75);
}

TEST_F(HttpTest, PostsJsonWithItsContentType) {
    server.server.Post("/notify", [](const httplib::Request& req, httplib::Response& res) {
        // Sends back the header and the body joined by a bar, so that one comparison covers both.
        res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server.Start();
    HttpResponse r = Fetch([&] { return Http::PostJson(server.Url("/notify"), R"({"contents":"hi"})"); });
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.body, R"(application/json|{"contents":"hi"})");
}

TEST_F(HttpTest, RedirectsAreFollowedUpToThree) {
    // Each hop leads to the next and hop5 answers. Starting at hop2 takes three redirects, 2 to 3
    // to 4 to 5, which is just allowed; starting at hop1 takes four and must fail.
    for (int i = 1; i <= 4; ++i)
        server.server.Get("/hop" + std::to_string(i), [i](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hop" + std::to_string(i + 1));
        });
    server.server.Get("/hop5", [](const httplib::Request&, httplib::Response& res) { res.set_content("end", "text/plain"); });
    server.Start();

    HttpResponse three = Fetch([&] { return Http::Get(server.Url("/hop2")); });
    EXPECT_TRUE(three.Ok()) << three.error;
    EXPECT_EQ(three.body, "end");
    // The response carries the address that finally answered, not the one asked for.
    EXPECT_EQ(three.url, server.Url("/hop5"));

    HttpResponse four = Fetch([&] { return Http::Get(server.Url("/hop1")); });
    EXPECT_FALSE(four.Ok());
    EXPECT_NE(four.error.find("more than 3 redirects"), std::string::npos) << four.error;
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched_AlsoAfterARedirect) {
    const std::vector<std::string> elsewhere = {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                                                "dict://127.0.0.1:11211/stat", "market://details?id=x"};
    for (size_t i = 0; i < elsewhere.size(); ++i)
        server.server.Get("/to" + std::to_string(i), [target = elsewhere[i]](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(target);
        });
    server.Start();

    // Each link is tried twice, as the target of a redirect and as the link asked for. The two
    // refusals have different messages, so the test can tell which check spoke.
    for (size_t i = 0; i < elsewhere.size(); ++i) {
        SCOPED_TRACE(elsewhere[i]);
        HttpResponse redirected = Fetch([&] { return Http::Get(server.Url("/to" + std::to_string(i))); });
        EXPECT_FALSE(redirected.Ok());
        EXPECT_NE(redirected.error.find("refused a redirect"), std::string::npos) << redirected.error;
        EXPECT_TRUE(redirected.body.empty());

        HttpResponse direct = Fetch([&] { return Http::Get(elsewhere[i]); });
        EXPECT_FALSE(direct.Ok());
        EXPECT_NE(direct.error.find("only http and https"), std::string::npos) << direct.error;
    }
}

TEST(HttpRedirects, NeverFromHttpsDownToHttp) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    // The target has to be a full http or https link, with its scheme in upper or lower case, and
    // a transfer that began on https must stay there. A relative target is refused here, so it has
    // to be made absolute before it is checked.
    for (const Case& c : {Case{"http://a/x", "http://b/y", true}, Case{"http://a/x", "HTTPS://b/y", true},
                          Case{"https://a/x", "https://b/y", true}, Case{"https://a/x", "http://a/x", false},
                          Case{"HTTPS://a/x", "Http://a/x", false}, Case{"http://a/x", "file:///etc/passwd", false},
                          Case{"https://a/x", "ftp://a/x", false}, Case{"http://a/x", "/relative", false}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(Http::RedirectAllowed(c.from, c.to), c.allowed);
    }
}

TEST_F(HttpTest, AServerThatNeverAnswersEndsAtTheDeadline_WhileFramesRun) {
    testsupport::SilentServer silent;
    const auto start = std::chrono::steady_clock::now();
    // The 6 s are only the test's patience. Quick ends the transfer by its 2 s deadline or sooner
    // by its speed rule, so the checks ask for a plain failure within 3.5 s and do not say which
    // limit came first.
    HttpResponse r = Fetch([&] { return Http::Get(silent.Url("/doc.xml"), Quick()); }, 6);
    const double took = testsupport::SecondsSince(start);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("failed"), std::string::npos) << r.error;
    EXPECT_LT(took, 3.5);
    EXPECT_GT(frames, 30) << "the frame loop kept running";
}

TEST_F(HttpTest, ATrickleIsCutOffAsTooSlow) {
    server.server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
            // Waits 100 times 10 ms before each byte, so about one byte a second arrives, far
            // below the 100 that Quick demands.
            for (int i = 0; i < 100 && !server.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return !server.stopping && sink.write("x", 1);
        });
    });
    server.Start();
    HttpOptions slow = Quick();
    slow.deadline = 20;  // so that the speed rule, not the deadline, ends it
    const auto start = std::chrono::steady_clock::now();
    HttpResponse r = Fetch([&] { return Http::Get(server.Url("/trickle"), slow); }, 10);
    EXPECT_FALSE(r.Ok());
    // Far short of the 20 s deadline, so an end this early cannot be the deadline's doing.
    EXPECT_LT(testsupport::SecondsSince(start), 5);
    EXPECT_GT(frames, 30);
}

TEST_F(HttpTest, AHugeBodyIsCutOffAtItsCapWhileItArrives) {
    // 52,428,800 bytes, well over both caps tested below: 1,048,576 for a document and 8,388,608
    // for a picture.
    constexpr size_t fifty = size_t{50} << 20;
    server.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(fifty, "application/octet-stream", [](size_t offset, size_t length, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'z');
            (void)offset;
            // The server calls this again for the rest until the announced length is sent. The
            // smaller of the two sizes keeps the last block from running past that length.
            return sink.write(block.data(), std::min(length, block.size()));
        });
    });
    // The same without a length: only counting the body as it arrives can stop it.
    server.server.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
        // The count lives in the lambda, which must be mutable to change it. It takes 800 blocks
        // of 64 KiB to reach the full size, after which done ends the body.
        res.set_chunked_content_provider("application/octet-stream", [sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
            static const std::string block(64 * 1024, 'z');
            if (sent >= fifty) {
                sink.done();
                return true;
            }
            sent += block.size();
            return sink.write(block.data(), block.size());
        });
    });
    server.Start();
    for (const char* path : {"/huge", "/huge-chunked"}) {
        SCOPED_TRACE(path);
        HttpResponse r = Fetch([&] { return Http::Get(server.Url(path)); });
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find("larger than 1048576 bytes"), std::string::npos) << r.error;
        // What arrived before the cut is dropped, so a caller cannot mistake half a document for a
        // whole one.
        EXPECT_TRUE(r.body.empty());
    }
    // Pictures have a higher cap. The route without a length is used again, so the body has to be
    // counted past the document cap and up to this one.
    HttpResponse picture = Fetch([&] { return Http::GetPicture(server.Url("/huge-chunked")); });
    EXPECT_NE(picture.error.find("larger than 8388608 bytes"), std::string::npos) << picture.error;
}

TEST_F(HttpTest, AnHttpsServerWhoseCertificateNobodyVouchesForIsRefused) {
    // A self-signed certificate for 127.0.0.1, made for this test with the openssl tool.
    testsupport::TempDir keys;
    const std::string cert = keys.path + "/cert.pem", key = keys.path + "/key.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.Get("/doc.xml", [](const httplib::Request&, httplib::Response& res) { res.set_content("<secret/>", "text/xml"); });
    // Binding first makes the port known before the serving thread starts. The wait below then
    // makes sure the server is listening before it is asked or stopped.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    HttpResponse r = Fetch([&] { return Http::Get("https://127.0.0.1:" + std::to_string(port) + "/doc.xml", Quick()); });
    // Stopped and joined before the checks: a std::thread that is destroyed while still joinable
    // ends the whole program.
    tls.stop();
    serving.join();
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

TEST_F(HttpTest, NoServerIsAnError) {
    int port;
    {
        testsupport::SilentServer gone;  // a port that was free a moment ago and is closed now
        port = gone.port;
    }
    HttpResponse r = Fetch([&] { return Http::Get("http://127.0.0.1:" + std::to_string(port) + "/x", Quick()); });
    EXPECT_FALSE(r.Ok());
    // No HTTP answer ever came, so there is no status to report.
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, DestroyingTheOwnerCancelsItsTransfer) {
    testsupport::SilentServer silent;
    Fetcher& f = StartFetch([&] { return Http::Get(silent.Url("/doc.xml")); });
    // Lets the task start its transfer, so that the count of 1 shows there is something to cancel.
    testsupport::StepFrames(3);
    EXPECT_EQ(Http::ActiveTransfers(), 1u);
    // From here on f must not be used. The frames after it give the engine time to remove the
    // object and, with it, the waiting task and its transfer.
    engine::Destroy(f.gameObject);
    testsupport::StepFrames(2);
    EXPECT_EQ(Http::ActiveTransfers(), 0u);
}

}  // namespace
