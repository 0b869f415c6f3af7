// The game, headless, with a configuration store of our own on 127.0.0.1: the test writes the
// store's documents and pictures into a folder, a real HTTP server serves it and counts what
// was asked for, and the game is pointed at it through the config-host setting.
#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"
#include "game/session/AdManager.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LoopbackServer.h"

namespace testsupport {

class RemoteConfigFixture : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        engine::Application::SetReachabilityOverride(engine::Application::ReachabilityOverride::Online);
        server.Mount(store.path);
        server.server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(hitsMutex_);
            ++hits_[req.path];
        });
        server.Start();
        engine::Settings::Override("config-host", server.Url(""));
        std::filesystem::create_directories(store.path + "/ads2018");
    }
    void TearDown() override {
        server.Stop();
        engine::Settings::Clear();
        engine::Application::SetReachabilityOverride(engine::Application::ReachabilityOverride::Auto);
        engine::Application::SetUrlOpener(nullptr);
        GameHarness::TearDown();
    }

    void Put(const std::string& path, const std::string& content) {
        std::ofstream(store.path + path, std::ios::binary) << content;
    }
    void PutPicture(const std::string& path, engine::Vec4 colour, int w = 32, int h = 16) {
        engine::ImageCodec::WritePng(engine::Bitmap(w, h, colour), store.path + path);
    }
    /// A common document with every element, each attribute replaceable by name.
    static std::string Common(std::map<std::string, std::string> change = {}, const std::string& extra = "") {
        std::map<std::string, std::string> v{{"RateInLvls", "3_7"},       {"ShareInLvls", "5"},
                                             {"RateCoins", "250"},         {"ShareCoins", "150"},
                                             {"RotationType", "2_0_3"},    {"RotationRewardType", "3_2"},
                                             {"RateDesc", "Rate us"},      {"ShareDesc", "Share us"},
                                             {"lcaddelay", "1.5"},         {"lfaddelay", "2"},
                                             {"prelfdelay", "0.25"},       {"upldelay", "3"},
                                             {"Addelay", "45"},            {"urlFB", "https://dinohaul.example/s"},
                                             {"pages", "1_2_3"}};
        for (auto& [k, value] : change) v[k] = value;
        auto attr = [&](const std::string& k) { return v.count(k) && v[k] != "<absent>" ? " " + k + "=\"" + v[k] + "\"" : ""; };
        return "<GameData>"
               "<PopUpLvls" + attr("RateInLvls") + attr("ShareInLvls") + "/>"
               "<Coins" + attr("RateCoins") + attr("ShareCoins") + "/>"
               "<AdType" + attr("RotationType") + attr("RotationRewardType") + "/>"
               "<Desc" + attr("RateDesc") + attr("ShareDesc") + "/>"
               "<Addelay" + attr("lcaddelay") + attr("lfaddelay") + attr("prelfdelay") + attr("upldelay") + attr("Addelay") + "/>"
               "<shareLink" + attr("urlFB") + "/>"
               "<AdIn" + attr("pages") + "/>" + extra + "</GameData>";
    }
    /// A menu-ad document whose elements are given whole.
    static std::string MenuAd(const std::string& elements) { return "<games>" + elements + "</games>"; }

    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(hitsMutex_);
        return hits_[path];
    }
    int AllHits() {
        std::lock_guard<std::mutex> lock(hitsMutex_);
        int n = 0;
        for (auto& [p, count] : hits_) n += count;
        return n;
    }
    /// Runs frames (each 1/60 s of game time, with a little real time for the network) until
    /// `done` holds; false when it did not within `limit` seconds of real time.
    static bool RunUntil(const std::function<bool()>& done, double limit = 10) {
        RunFramesUntil(done, limit);
        return done();
    }
    static void RunGameSeconds(double seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        RunFramesUntil([&] { return --frames < 0; }, 60);
    }
    static game::AdManager& Ad() { return *game::AdManager::instance; }
    /// A later start: the welcome gift is behind the player.
    static void GiftAlreadyTaken() {
        engine::Prefs::SetString("IsGotWelcomeGift", "true");
        engine::Prefs::SetString(game::WelcomeGiftPage::claimedKey, "true");
    }

    TempDir store;
    LoopbackServer server;

private:
    std::mutex hitsMutex_;
    std::map<std::string, int> hits_;
};

}  // namespace testsupport
