/*
 * Connects the game's named native calls to a helper process that shows web pages, and the
 * helper's replies to a receiver object. Calls check their arguments, start the helper if a page
 * needs it, and send one encoded line. Once a frame BeginFrame reads the replies, and HandleReply
 * turns them into messages on the receiver, log lines or stored state. The started_ and showing_
 * flags let it notice a helper that ended by itself and tell the receiver that its page is gone.
 */
#include "services/webview/WebViewActivity.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/webview/WebViewProtocol.h"

namespace services {

using engine::Log;
using engine::NativeArgs;
using engine::NativeResult;

namespace {
std::shared_ptr<WebViewActivity>& InstalledActivity() {
    static std::shared_ptr<WebViewActivity> activity;
    return activity;
}

// A variable that is set but empty counts as no display.
bool DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

NativeResult NeedArgs(const std::string& method, const NativeArgs& args, size_t count) {
    if (args.size() == count) return NativeResult::Ok();
    return NativeResult::Fail(method + " takes " + std::to_string(count) + " argument(s), not " +
                              std::to_string(args.size()));
}
}  // namespace

// The handlers capture this, so they may be called only while the activity lives. Several names
// share one method: the page constant tells Preload and Show which page is meant.
WebViewActivity::WebViewActivity(WebViewOptions options) : NativeClassDef(className), options_(std::move(options)) {
    AddStaticMethod("SetToastObj", [this](const NativeArgs&) { return SetToastObj(); });
    AddStaticMethod("LoadDummyExitView", [this](const NativeArgs& a) { return Preload(webview::pageExit, a); });
    AddStaticMethod("LoadDummyMoreGamesView", [this](const NativeArgs& a) { return Preload(webview::pageMoreGames, a); });
    AddStaticMethod("ShowToastMessage", [this](const NativeArgs& a) { return ShowToastMessage(a); });
    AddStaticMethod("showMoreGamesView", [this](const NativeArgs& a) { return Show(webview::pageMoreGames, a); });
    AddStaticMethod("showExitView", [this](const NativeArgs& a) { return Show(webview::pageExit, a); });
    AddStaticMethod("hideWebView", [this](const NativeArgs&) { return Hide(); });
}

WebViewActivity::~WebViewActivity() {
    // The quit line may stay unsent if the socket is full; Stop closes the socket next, which is
    // the other signal to end.
    if (helper_.Running()) helper_.Send(webview::EncodeLine({"quit"}));
    helper_.Stop();
}

std::shared_ptr<WebViewActivity> WebViewActivity::Install(WebViewOptions options) {
    // An earlier activity goes first, so that two never hold the class name or get polled
    // together.
    Uninstall();
    auto activity = std::make_shared<WebViewActivity>(std::move(options));
    engine::NativeClass::Register(activity);
    engine::Engine::AddSystem(activity.get());
    InstalledActivity() = activity;
    return activity;
}

void WebViewActivity::Uninstall() {
    auto& activity = InstalledActivity();
    if (!activity) return;
    // The engine was given a raw pointer, so it must drop it before the reset below can destroy
    // the activity.
    engine::Engine::RemoveSystem(activity.get());
    // Another class may have taken the name since; only this activity's own registration is
    // removed.
    if (engine::NativeClass::Registered(className) == activity) engine::NativeClass::Unregister(className);
    activity.reset();
}

WebViewActivity* WebViewActivity::Installed() { return InstalledActivity().get(); }

std::string WebViewActivity::DefaultHelperPath() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Start does not search PATH, so this bare name is looked up in the working directory.
    if (ec) return "dinohaul-webview";
    return (self.parent_path() / "dinohaul-webview").string();
}

NativeResult WebViewActivity::SetToastObj() {
    // Toasts are drawn on the receiver; without it there is nowhere to draw them.
    if (!engine::GameObject::Find(options_.receiver))
        return NativeResult::Fail("no object " + options_.receiver + " to draw toasts on");
    return NativeResult::Ok();
}

NativeResult WebViewActivity::ShowToastMessage(const NativeArgs& args) {
    if (auto r = NeedArgs("ShowToastMessage", args, 1); !r) return r;
    engine::GameObject* receiver = engine::GameObject::Find(options_.receiver);
    if (!receiver) return NativeResult::Fail("no object " + options_.receiver + " to draw toasts on");
    // An existing receiver is not enough: a message that no component takes is reported as a
    // failure too.
    if (!receiver->SendMessage(toastMethod, args[0]))
        return NativeResult::Fail("nothing on " + options_.receiver + " draws toasts");
    return NativeResult::Ok();
}

NativeResult WebViewActivity::Preload(const std::string& page, const NativeArgs& args) {
    // The page picks the method name, so the message names the call the game made.
    if (auto r = NeedArgs(page == webview::pageExit ? "LoadDummyExitView" : "LoadDummyMoreGamesView", args, 1); !r)
        return r;
    if (args[0].empty()) return NativeResult::Fail("no link for the " + page + " page");
    if (auto r = EnsureHelper(); !r) return r;
    return Send({"preload", page, args[0]});
}

NativeResult WebViewActivity::Show(const std::string& page, const NativeArgs& args) {
    if (auto r = NeedArgs(page == webview::pageExit ? "showExitView" : "showMoreGamesView", args, 2); !r) return r;
    if (args[0].empty()) return NativeResult::Fail("no link for the " + page + " page");
    if (auto r = EnsureHelper(); !r) return r;
    NativeResult sent = Send({"show", page, args[0], args[1]});
    // Set once the line is queued, without waiting for the helper to confirm, so that a crash from
    // here on still produces the hide callback.
    if (sent) showing_ = true;
    return sent;
}

NativeResult WebViewActivity::Hide() {
    // Cleared before anything is sent: if the helper dies after this, BeginFrame sends no hide
    // callback for a page the game hid itself.
    showing_ = false;
    if (!started_ || !helper_.Running()) return NativeResult::Ok();  // nothing shows
    return Send({"hide"});
}

NativeResult WebViewActivity::EvaluateScript(const std::string& script) { return SendToRunning({"eval", script}); }
NativeResult WebViewActivity::Snapshot(const std::string& pngPath) { return SendToRunning({"snapshot", pngPath}); }
NativeResult WebViewActivity::CloseWindow() { return SendToRunning({"close"}); }

NativeResult WebViewActivity::SendToRunning(const std::vector<std::string>& fields) {
    // The hooks act on what shows; they never start a helper of their own.
    if (!started_ || !helper_.Running()) return NativeResult::Fail("the web view is not running");
    return Send(fields);
}

NativeResult WebViewActivity::EnsureHelper() {
    // These two checks come before the running check, so a headless run never spawns a helper.
    if (!options_.windowed) return NativeResult::Fail("web pages need a window, and this run has none");
    if (!DisplayPresent()) return NativeResult::Fail("no display to show web pages on");
    if (started_ && helper_.Running()) return NativeResult::Ok();
    std::string error;
    if (!helper_.Start(options_.helperPath, {"--pages-host", options_.pagesHost}, error))
        return NativeResult::Fail(error + " (the web view helper; is it built?)");
    started_ = true;
    // A new process has loaded nothing, so pages reported by the previous one no longer count.
    loaded_.clear();
    Log::Info("------- web view helper started, process " + std::to_string(helper_.Pid()));
    return NativeResult::Ok();
}

NativeResult WebViewActivity::Send(const std::vector<std::string>& fields) {
    if (!helper_.Send(webview::EncodeLine(fields))) return NativeResult::Fail("the web view helper has ended");
    return NativeResult::Ok();
}

void WebViewActivity::BeginFrame() {
    if (!started_) return;
    // Replies are read before the process is checked, so the last lines of a helper that has just
    // ended are still handled. Poll returns its own list, so a receiver that sends new lines from
    // a callback does not disturb this loop.
    for (const std::string& line : helper_.Poll()) HandleReply(webview::DecodeLine(line));
    if (helper_.Running()) return;
    // It ended (crashed, or its window system went away): whatever it showed is gone.
    started_ = false;
    loaded_.clear();
    Log::Warning("------- the web view helper has ended");
    // The helper can no longer report hidden, so the callback is made here in its place; without
    // it the receiver would still believe a page is up.
    if (showing_) {
        showing_ = false;
        Deliver("gameHideWebView", "");
    }
}

void WebViewActivity::HandleReply(const std::vector<std::string>& fields) {
    // DecodeLine returns at least one field even for an empty line, so this index is valid; an
    // empty verb ends in the unknown-reply warning.
    const std::string& verb = fields[0];
    // Missing fields read as empty. A loaded line with just the page exit gives arg(1) as exit and
    // arg(2) as an empty string.
    auto arg = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    if (verb == "ready") {
        Log::Info("------- web view ready");
    } else if (verb == "loaded") {
        loaded_.insert(arg(1));
        Log::Info("------- web view loaded the " + arg(1) + " page " + arg(2));
    } else if (verb == "openlink") {
        Deliver("OpenLink", arg(1));
    } else if (verb == "exitapp") {
        Deliver("ExitApp", "");
    } else if (verb == "hidden") {
        // Cleared before the callback, so a receiver that shows another page from inside it sets
        // the flag again and keeps it set.
        showing_ = false;
        Deliver("gameHideWebView", "");
    } else if (verb == "external") {
        // A link off the configuration host leaves the view; the link opener's rules decide.
        engine::Application::OpenURL(arg(1));
    } else if (verb == "snapshot") {
        lastSnapshot_ = arg(1);
    } else if (verb == "error") {
        Log::Warning("------- web view: " + arg(1));
    } else {
        Log::Warning("------- web view sent an unknown reply: " + verb);
    }
}

void WebViewActivity::Deliver(const std::string& method, const std::string& argument) {
    // Looked up by name for each callback, so no pointer is kept to an object that may be
    // destroyed between frames.
    engine::GameObject* receiver = engine::GameObject::Find(options_.receiver);
    if (!receiver) {
        Log::Warning("------- web view callback " + method + " has no receiver " + options_.receiver);
        return;
    }
    receiver->SendMessage(method, argument);
}

}  // namespace services
