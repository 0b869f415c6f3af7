// The desktop web-view activity the game reaches by class name through the native-class bridge.
// Web pages show in a window of the helper program dinohaul-webview, started on the first call
// that needs one; toasts are drawn by the game's own interface on the receiver object. The
// helper's replies are read without blocking at the start of every frame and reach the receiver
// through SendMessage, on the main thread.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/NativeClass.h"
#include "services/webview/HelperProcess.h"

namespace services {

struct WebViewOptions {
    std::string helperPath;                      ///< the dinohaul-webview program
    std::string pagesHost;                       ///< pages of this host stay in the view; other links go to the link opener
    std::string receiver = "AdManager";  ///< the object whose components get the callbacks
    bool windowed = true;                        ///< false in a headless run: no web pages, toasts still drawn
};

class WebViewActivity : public engine::NativeClassDef, public engine::EngineSystem {
public:
    static constexpr const char* className = "com.corvane.webviewhandler.WebViewActivity";
    /// The receiver's method that draws a toast.
    static constexpr const char* toastMethod = "ShowToastView";

    explicit WebViewActivity(WebViewOptions options);
    ~WebViewActivity() override;

    /// Registers one under its class name and lets the frame loop poll it; Uninstall undoes both
    /// and ends the helper.
    static std::shared_ptr<WebViewActivity> Install(WebViewOptions options);
    static void Uninstall();
    static WebViewActivity* Installed();

    /// The helper next to the running program.
    static std::string DefaultHelperPath();

    // Development and test hooks: run a script in the page that shows; write a PNG of the whole
    // screen (the game with the web view over it). Both answer on later frames.
    engine::NativeResult EvaluateScript(const std::string& script);
    engine::NativeResult Snapshot(const std::string& pngPath);
    /// Closes the window as its close button does.
    engine::NativeResult CloseWindow();
    /// The helper has reported this page ("moregames" or "exit") loaded since it started.
    bool PageLoaded(const std::string& page) const { return loaded_.count(page) != 0; }
    /// The last snapshot the helper wrote; empty before.
    const std::string& LastSnapshot() const { return lastSnapshot_; }
    bool HelperRunning() { return helper_.Running(); }
    pid_t HelperPid() const { return helper_.Pid(); }

    void BeginFrame() override;

private:
    engine::NativeResult SetToastObj();
    engine::NativeResult Preload(const std::string& page, const engine::NativeArgs& args);
    engine::NativeResult Show(const std::string& page, const engine::NativeArgs& args);
    engine::NativeResult Hide();
    engine::NativeResult ShowToastMessage(const engine::NativeArgs& args);
    /// Starts the helper if it is not running.
    engine::NativeResult EnsureHelper();
    engine::NativeResult Send(const std::vector<std::string>& fields);
    engine::NativeResult SendToRunning(const std::vector<std::string>& fields);
    void HandleReply(const std::vector<std::string>& fields);
    void Deliver(const std::string& method, const std::string& argument);

    WebViewOptions options_;
    HelperProcess helper_;
    bool started_ = false;  ///< a helper was started and has not been seen to end
    bool showing_ = false;  ///< a page shows, as far as the helper has told
    std::set<std::string> loaded_;
    std::string lastSnapshot_;
};

}  // namespace services
