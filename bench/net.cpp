// Downloads from misbehaving servers on 127.0.0.1 while the frame loop runs at 60 Hz: how long
// the longest frame took, how much memory the run added, and when the transfer ended.
//   max_frame_ms   longest Engine::Frame (its own work, not the sleep between frames)
//   extra_MB       highest resident size seen during the run, minus the size before it
//   ended_s        real time from the request to its answer (or refusal)
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <thread>

#include "bench/BenchMain.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/net/WebPicture.h"
#include "tests/support/TestPictures.h"

namespace {

using Clock = std::chrono::steady_clock;

// Linux reports VmRSS in kB, so 51200 there comes back as 50. If the file can't be read or has no
// such line, the result is 0.
double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        // Skips the rest of the line, so the next read gets a key and not a value.
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

/// What the game does with each answer: documents are parsed, pictures decoded.
class Fetch : public engine::Component {
public:
    std::function<engine::HttpRequest()> make;
    bool picture = false;
    // Set once the answer has been parsed or decoded, and after a failed request too, so
    // RunFault's loop ends either way and that work counts in its frames.
    bool finished = false;
    engine::Coroutine Run() {
        engine::HttpResponse r = co_await make();
        if (r.Ok() && picture) {
            std::string error;
            engine::WebPicture::Decode(r.body, error);
        } else if (r.Ok()) {
            pugi::xml_document document;
            document.load_buffer(r.body.data(), r.body.size());
        }
        finished = true;
    }
};

// Two servers: an httplib one on its own thread, and a bare listening socket that is never
// accepted from.
struct Servers {
    httplib::Server http;
    int port = 0;
    int silentFd = -1, silentPort = 0;
    // Written by the destructor while the trickle handler reads it on a server thread, hence
    // atomic.
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::string deepDocument, hugePicture;

    Servers() {
        for (int i = 0; i < 100000; ++i) deepDocument += "<a>";
        for (int i = 0; i < 100000; ++i) deepDocument += "</a>";
        // At four bytes a pixel, 30000 x 30000 would take 3.6 GB once decoded.
        std::vector<std::uint8_t> png = testsupport::PngClaiming(30000, 30000);
        hugePicture.assign(png.begin(), png.end());

        // One request per connection, so no idle connection lingers between benchmarks.
        http.set_keep_alive_max_count(1);
        http.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // Chunked, so the client is told no length, and the provider never marks the body as
            // done. Each call waits 100 x 10 ms and then sends one byte, about a byte a second;
            // the short naps let shutdown interrupt the wait.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 100 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return !stopping && sink.write("x", 1);
            });
        });
        http.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 50 MiB announced up front and sent as 800 blocks of 64 KiB; httplib calls the
            // provider again until the whole length is written.
            res.set_content_provider(size_t{50} << 20, "application/octet-stream", [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'z');
                return sink.write(block.data(), std::min(length, block.size()));
            });
        });
        http.Get("/ten-mb.xml", [](const httplib::Request&, httplib::Response& res) {
            // Ten MiB of spaces before the root element: a large body that yields almost no
            // document.
            res.set_content(std::string(10 << 20, ' ') + "<GameData/>", "text/xml");
        });
        http.Get("/deep.xml", [this](const httplib::Request&, httplib::Response& res) { res.set_content(deepDocument, "text/xml"); });
        http.Get("/bomb.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(hugePicture, "image/png"); });
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // Binding comes before the thread starts, so the port is already known when Url() needs
        // it.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        // The kernel completes connections from the listen backlog by itself, so a client connects
        // and sends its request but never gets a byte back.
        silentFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(silentFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(silentFd, 16);
        // The address was bound with port 0, so the kernel chose one; getsockname tells which.
        socklen_t len = sizeof addr;
        getsockname(silentFd, reinterpret_cast<sockaddr*>(&addr), &len);
        silentPort = ntohs(addr.sin_port);
    }
    // The order matters: the flag frees a waiting trickle handler, stop() makes the listen call
    // return, and only then can the join finish.
    ~Servers() {
        stopping = true;
        http.stop();
        thread.join();
        close(silentFd);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

Servers& TheServers() {
    static Servers servers;
    return servers;
}

// Runs one download in an otherwise empty scene, stepping frames until Fetch finishes or 20 s
// pass, and reports the three counters.
void RunFault(benchmark::State& state, std::function<engine::HttpRequest()> make, bool picture = false) {
    engine::Engine::Reset();
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild("Bench", [](engine::Scene&) -> engine::SceneBuild { co_return; });
    engine::SceneManager::LoadScene("Bench");
    engine::SceneManager::ProcessLoads();
    double maxFrame = 0, peak = 0, ended = 0;
    const double before = ResidentMB();
    for (auto _ : state) {
        auto* fetch = engine::GameObject::Create("Fetch")->AddComponent<Fetch>();
        // Both fields must be set before StartCoroutine, because Run reads them.
        fetch->make = make;
        fetch->picture = picture;
        const auto start = Clock::now();
        fetch->StartCoroutine(fetch->Run());
        auto last = start;
        while (!fetch->finished && Clock::now() - start < std::chrono::seconds(20)) {
            const auto frameStart = Clock::now();
            // Each frame is given the real time since the previous one began, so a slow frame is
            // followed by a longer step.
            engine::Engine::Frame(std::chrono::duration<double>(frameStart - last).count());
            last = frameStart;
            maxFrame = std::max(maxFrame, std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
            // Sampled between frames, so memory taken and released within one frame goes unseen.
            peak = std::max(peak, ResidentMB());
            // A frame that overran 16.667 ms is followed by the next at once, with no catching up.
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        }
        // Includes the sleep after the last frame, so it can be up to a frame later than the
        // answer.
        ended = std::chrono::duration<double>(Clock::now() - start).count();
        if (!fetch->finished) state.SkipWithError("the transfer did not end");
        engine::Destroy(fetch->gameObject);
        engine::Engine::Frame(0);
    }
    state.counters["max_frame_ms"] = maxFrame;
    // Stays at 0 when the run never rose above its starting size.
    state.counters["extra_MB"] = std::max(0.0, peak - before);
    state.counters["ended_s"] = ended;
    engine::Engine::Reset();
    engine::SceneManager::ClearBuild();
}

// For the two servers that stall; the other requests keep the default options.
engine::HttpOptions Short() {
    engine::HttpOptions o;
    o.deadline = 3;
    o.lowSpeedTime = 2;
    return o;
}

void BM_NeverAnswers(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::Get("http://127.0.0.1:" + std::to_string(TheServers().silentPort) + "/", Short()); });
}
void BM_Trickle(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::Get(TheServers().Url("/trickle"), Short()); });
}
void BM_FiftyMegabytes(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::GetPicture(TheServers().Url("/huge")); }, true);
}
void BM_RedirectToFile(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::Get(TheServers().Url("/to-file")); });
}
void BM_TenMegabyteDocument(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::Get(TheServers().Url("/ten-mb.xml")); });
}
void BM_Nested100000Deep(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::Get(TheServers().Url("/deep.xml")); });
}
void BM_PictureHeader30000Square(benchmark::State& state) {
    RunFault(state, [] { return engine::Http::GetPicture(TheServers().Url("/bomb.png")); }, true);
}

// A single iteration, since a run may last seconds; real time, because the main thread mostly
// sleeps and CPU time would leave the wait out.
#define NET_FAULT(fn) BENCHMARK(fn)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond)
NET_FAULT(BM_NeverAnswers);
NET_FAULT(BM_Trickle);
NET_FAULT(BM_FiftyMegabytes);
NET_FAULT(BM_RedirectToFile);
NET_FAULT(BM_TenMegabyteDocument);
NET_FAULT(BM_Nested100000Deep);
NET_FAULT(BM_PictureHeader30000Square);

}  // namespace

DINOHAUL_BENCHMARK_MAIN();
