/*
 * Delivers reminders either as JSON lines appended to a file or as desktop notifications whose
 * click hands the reminder back through a callback. The desktop way passes its work to a GLib loop
 * and blocks the caller until the answer is there; clicks arrive through the same loop. The map of
 * shown notifications has no mutex, so it must be touched only from work given to RunOnLoop or
 * after the loop's thread has been joined.
 */
#include "app/push/Notifier.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace pushsvc {

std::string OpenedReminderJson(const Reminder& r) {
    // The ordered type writes the keys in the order they are set here; "data" is left out
    // altogether when the reminder has none.
    nlohmann::ordered_json doc;
    doc["id"] = r.id;
    doc["body"] = r.body;
    if (!r.dataJson.empty()) doc["data"] = nlohmann::json::parse(r.dataJson, nullptr, false);
    return doc.dump();
}

namespace {

class FileNotifier : public Notifier {
public:
    explicit FileNotifier(std::string path) : path_(std::move(path)) {}
    bool Show(const Reminder& r) override {
        // Held from opening to flushing, so that lines from concurrent callers cannot mix.
        std::lock_guard lock(mutex_);
        std::ofstream out(path_, std::ios::app);
        out << OpenedReminderJson(r) << "\n";
        // A failed open leaves the stream in a failed state, so this one test covers opening,
        // writing and flushing.
        return static_cast<bool>(out.flush());
    }

private:
    std::string path_;
    std::mutex mutex_;
};

// libnotify delivers actions through a GLib main loop; it runs on a thread of its own and every
// call into libnotify is made on that thread.
class DesktopNotifier : public Notifier {
public:
    explicit DesktopNotifier(OpenAction onOpen) : onOpen_(std::move(onOpen)) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this] {
            // GLib objects created on this thread deliver their signals to its default context;
            // without the push, clicks would go to a context that this loop does not run.
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(context_);
        });
    }
    ~DesktopNotifier() override {
        // The thread has to end before the notifications, the loop and the context are released,
        // because it uses all three.
        g_main_loop_quit(loop_);
        thread_.join();
        for (auto& [id, shown] : shown_) g_object_unref(shown.notification);
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
        notify_uninit();
    }

    bool Show(const Reminder& r) override {
        return RunOnLoop([&] {
            NotifyNotification* n = notify_notification_new("Dino Haul", r.body.c_str(), "dialog-information");
            // The action owns this separate copy and frees it through the deleter below, so a
            // click does not depend on the entry in shown_.
            auto* shown = new Shown{this, r, n};
            notify_notification_add_action(n, "default", "Open Dino Haul", &DesktopNotifier::Clicked, shown,
                                           [](gpointer p) { delete static_cast<Shown*>(p); });
            GError* error = nullptr;
            if (!notify_notification_show(n, &error)) {
                if (error) g_error_free(error);
                g_object_unref(n);
                return false;
            }
            shown_[r.id] = {this, r, n};
            return true;
        });
    }

    void ClearAll() override {
        RunOnLoop([&] {
            for (auto& [id, s] : shown_) {
                notify_notification_close(s.notification, nullptr);
                g_object_unref(s.notification);
            }
            shown_.clear();
            return true;
        });
    }

private:
    struct Shown {
        DesktopNotifier* self;
        Reminder reminder;
        NotifyNotification* notification;
    };

    static void Clicked(NotifyNotification*, char*, gpointer p) {
        auto* s = static_cast<Shown*>(p);
        s->self->onOpen_(s->reminder);
    }

    // Runs `work` on the loop's thread and waits for its answer.
    template <typename F>
    bool RunOnLoop(F&& work) {
        // Lives on the caller's stack, which works because the caller does not return before
        // `done` is set.
        struct Call {
            F* work = nullptr;
            bool result = false;
            bool done = false;
            std::mutex m;
            std::condition_variable cv;
        } call;
        call.work = &work;
        g_main_context_invoke(
            context_,
            [](gpointer p) -> gboolean {
                auto* c = static_cast<Call*>(p);
                bool r = (*c->work)();
                // Held while notifying, so the waiter cannot return and destroy the condition
                // variable while notify_one still uses it.
                std::lock_guard lock(c->m);
                c->result = r;
                c->done = true;
                c->cv.notify_one();
                return G_SOURCE_REMOVE;
            },
            &call);
        std::unique_lock lock(call.m);
        // The predicate covers work that finished before the wait began, as well as spurious
        // wake-ups.
        call.cv.wait(lock, [&] { return call.done; });
        return call.result;
    }

    OpenAction onOpen_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
    std::map<std::string, Shown> shown_;
};

}  // namespace

std::unique_ptr<Notifier> MakeFileNotifier(const std::string& path) { return std::make_unique<FileNotifier>(path); }

std::unique_ptr<Notifier> MakeDesktopNotifier(OpenAction onOpen, std::string& error) {
    // Must succeed before a DesktopNotifier exists; the destructor's notify_uninit is its
    // counterpart.
    if (!notify_init("Dino Haul")) {
        error = "the desktop notification service cannot be reached (libnotify could not start)";
        return nullptr;
    }
    return std::make_unique<DesktopNotifier>(std::move(onOpen));
}

}  // namespace pushsvc
