// The game's session, headless, with the real desktop web view: the helper program on the virtual
// display, its pages served by a loopback HTTP server that the test starts. Frames are stepped
// while real time passes, since the helper answers in real time.
#pragma once
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Application.h"
#include "game/config/WebViewController.h"
#include "game/session/AdManager.h"
#include "services/webview/WebViewActivity.h"
#include "tests/support/GameHarness.h"

namespace testsupport {

class WebViewFixture : public GameHarness {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "needs a display (scripts/test.sh runs the tests under xvfb-run)";
        GameHarness::SetUp();
        ASSERT_TRUE(server.set_mount_point("/", WEBVIEW_PAGES));
        server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(requestsMutex);
            requests.push_back(request.path);
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        host = "http://127.0.0.1:" + std::to_string(port);

        activity = services::WebViewActivity::Install({WEBVIEW_HELPER, host, "AdManager", true});
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Start();
        testsupport::StepFrames(1);  // the components start
        ASSERT_TRUE(game::WebViewController::instance);
        game::AdManager::instance->MgLink = host + "/moregames.html";
        game::AdManager::instance->ExitLink = host + "/exit.html";
    }
    void TearDown() override {
        if (!serverThread.joinable()) return;  // skipped
        activity.reset();
        services::WebViewActivity::Uninstall();  // ends the helper, which closes its connections
        engine::Application::SetUrlOpener(nullptr);
        server.stop();
        serverThread.join();
        GameHarness::TearDown();
    }

    game::WebViewController& bridge() { return *game::WebViewController::instance; }

    /// Steps frames until `done` holds or `seconds` of real time have passed.
    static bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    /// A click on the element with that id, in the page that shows, by the page's own script.
    void Click(const std::string& elementId) {
        ASSERT_TRUE(activity->EvaluateScript("document.getElementById('" + elementId + "').click()").ok);
    }
    bool Requested(const std::string& path) {
        std::lock_guard<std::mutex> lock(requestsMutex);
        return std::find(requests.begin(), requests.end(), path) != requests.end();
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::string host;
    std::mutex requestsMutex;
    std::vector<std::string> requests;
    std::shared_ptr<services::WebViewActivity> activity;
    std::vector<std::string> opened;
};

}  // namespace testsupport
