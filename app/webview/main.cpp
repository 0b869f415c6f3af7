// dinohaul-webview: the game's web view. A small WebKitGTK program that the game starts on first
// use and talks to over its standard input and output, one message a line (the protocol is in
// services/webview/WebViewProtocol.h). It keeps two pages loaded (more games, exit), shows one at a
// time in a window over the game, and turns the pages' own links into messages for the game.
// Only http and https pages of the pages host (--pages-host URL) load in the view; any other
// link is handed back to the game, whose link opener decides. It quits when the game closes its
// end of the socket.
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "services/webview/WebViewProtocol.h"

namespace {

namespace proto = services::webview;

struct Page {
    const char* name;
    WebKitWebView* view = nullptr;
    bool failed = false;  ///< the load under way has failed
};

struct Helper {
    GtkWidget* window = nullptr;
    GtkWidget* stack = nullptr;
    Page pages[2] = {{proto::pageMoreGames}, {proto::pageExit}};
    std::string pagesHost;  ///< lower-case host of the pages host; empty allows no page
    int pagesPort = -1;
    std::string incoming;
    bool overlong = false;
};

Helper helper;

void Emit(const std::vector<std::string>& fields) {
    std::string line = proto::EncodeLine(fields);
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket is non-blocking (it is stdin too); wait a little for the game to read.
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            if (poll(&out, 1, 1000) > 0) continue;
            return;
        }
        if (n <= 0) return;  // the game is gone; stdin's end of file ends us
        p += n;
        left -= static_cast<size_t>(n);
    }
}

Page* PageNamed(const std::string& name) {
    for (Page& page : helper.pages)
        if (name == page.name) return &page;
    return nullptr;
}

Page* PageOf(WebKitWebView* view) {
    for (Page& page : helper.pages)
        if (page.view == view) return &page;
    return nullptr;
}

int DefaultPort(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

std::string Lower(const char* text) {
    std::string s = text ? text : "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// A page of the pages host, over http or https.
bool IsPagesHostPage(GUri* uri) {
    std::string scheme = Lower(g_uri_get_scheme(uri));
    if (scheme != "http" && scheme != "https") return false;
    if (helper.pagesHost.empty() || Lower(g_uri_get_host(uri)) != helper.pagesHost) return false;
    int port = g_uri_get_port(uri);
    if (port < 0) port = DefaultPort(scheme);
    return port == helper.pagesPort;
}

/// The identifier of "market://details?id=ID": letters, digits, '.' and '_' only.
std::string MarketId(GUri* uri) {
    if (Lower(g_uri_get_host(uri)) != "details" || !g_uri_get_query(uri)) return {};
    GHashTable* params = g_uri_parse_params(g_uri_get_query(uri), -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (!params) return {};
    const char* found = static_cast<const char*>(g_hash_table_lookup(params, "id"));
    std::string id = found ? found : "";
    g_hash_table_unref(params);
    bool valid = !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
    return valid ? id : std::string();
}

void HideWindow() { gtk_widget_hide(helper.window); }

/// What happens to a link the page (or the game) asks the view to open: true lets it load here.
/// Only a link the player followed leaves the view (a store page, quitting, the desktop's
/// opener); a page cannot do that by itself, from a script, a redirect or a frame.
bool Admit(WebKitWebView* view, const char* link, bool newWindow, bool followed) {
    std::string text = link ? link : "";
    if (text == "about:blank") return true;
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) {
        Emit({"error", "not a link: " + text});
        return false;
    }
    std::string scheme = Lower(g_uri_get_scheme(uri));
    bool load = false;
    if (!followed && !IsPagesHostPage(uri)) {
        Emit({"error", "refused a link the player did not follow: " + text});
    } else if (scheme == "market") {
        std::string id = MarketId(uri);
        if (!id.empty()) Emit({"openlink", id});
        else Emit({"error", "a store link without a valid id: " + text});
    } else if (scheme == "exit") {
        Emit({"exitapp"});
    } else if (scheme == "close") {
        HideWindow();
        Emit({"hidden"});
    } else if (IsPagesHostPage(uri)) {
        // A page asking for a new window opens in this one: the player sees one view at a time.
        if (newWindow) webkit_web_view_load_uri(view, text.c_str());
        else load = true;
    } else {
        Emit({"external", text});
    }
    g_uri_unref(uri);
    return load;
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;  // responses: WebKit's own handling
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* link = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    bool followed = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                    webkit_navigation_action_is_user_gesture(action);
    if (Admit(view, link, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION, followed))
        webkit_policy_decision_use(decision);
    else webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* link, GError* error, gpointer) {
    if (Page* page = PageOf(view)) page->failed = true;
    // A refused navigation is reported as a failed load too; it was already dealt with.
    if (!g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        Emit({"error", std::string("could not load ") + (link ? link : "") + ": " + error->message});
    return FALSE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    Page* page = PageOf(view);
    if (!page) return;
    if (event == WEBKIT_LOAD_STARTED) page->failed = false;
    if (event == WEBKIT_LOAD_FINISHED && !page->failed) {
        const char* link = webkit_web_view_get_uri(view);
        Emit({"loaded", page->name, link ? link : ""});
    }
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
    // The window's close button hides it; the pages stay loaded for the next time.
    HideWindow();
    Emit({"hidden"});
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer) {
    // Escape is the back key here as in the game: it closes the page and gives the game its turn.
    if (key->keyval != GDK_KEY_Escape) return FALSE;
    HideWindow();
    Emit({"hidden"});
    return TRUE;
}

void OnScriptDone(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error) {
        Emit({"error", std::string("script failed: ") + error->message});
        g_error_free(error);
    }
    if (value) g_object_unref(value);
}

void Snapshot(const std::string& path) {
    // The whole screen, so the picture shows the game under the view.
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    GError* error = nullptr;
    if (!shot || !gdk_pixbuf_save(shot, path.c_str(), "png", &error, nullptr)) {
        Emit({"error", "could not write the snapshot " + path + (error ? std::string(": ") + error->message : "")});
        if (error) g_error_free(error);
    } else {
        Emit({"snapshot", path});
    }
    if (shot) g_object_unref(shot);
}

void Run(const std::vector<std::string>& command) {
    const std::string& verb = command[0];
    auto arg = [&](size_t i) { return i < command.size() ? command[i] : std::string(); };
    if (verb == "preload" || verb == "show") {
        Page* page = PageNamed(arg(1));
        if (!page) {
            Emit({"error", "no page named " + arg(1)});
            return;
        }
        const char* current = webkit_web_view_get_uri(page->view);
        if (verb == "preload" || !current || arg(2) != current || page->failed)
            webkit_web_view_load_uri(page->view, arg(2).c_str());
        if (verb == "show") {
            gtk_stack_set_visible_child(GTK_STACK(helper.stack), GTK_WIDGET(page->view));
            gtk_window_set_title(GTK_WINDOW(helper.window), page == &helper.pages[0] ? "More games" : "Exit");
            gtk_window_present(GTK_WINDOW(helper.window));
        }
    } else if (verb == "hide") {
        HideWindow();
    } else if (verb == "close") {
        gtk_window_close(GTK_WINDOW(helper.window));
    } else if (verb == "eval") {
        auto* view = WEBKIT_WEB_VIEW(gtk_stack_get_visible_child(GTK_STACK(helper.stack)));
        webkit_web_view_evaluate_javascript(view, arg(1).c_str(), -1, nullptr, nullptr, nullptr, OnScriptDone, nullptr);
    } else if (verb == "snapshot") {
        Snapshot(arg(1));
    } else if (verb == "quit") {
        gtk_main_quit();
    } else {
        Emit({"error", "unknown command " + verb});
    }
}

gboolean OnInput(gint fd, GIOCondition, gpointer) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            helper.incoming.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        gtk_main_quit();  // the game closed its end
        return G_SOURCE_REMOVE;
    }
    size_t start = 0;
    for (size_t end; (end = helper.incoming.find('\n', start)) != std::string::npos; start = end + 1) {
        if (!helper.overlong) Run(proto::DecodeLine(helper.incoming.substr(start, end - start)));
        helper.overlong = false;
    }
    helper.incoming.erase(0, start);
    if (helper.incoming.size() > proto::maxLineBytes) {
        helper.incoming.clear();
        helper.overlong = true;
    }
    return G_SOURCE_CONTINUE;
}

bool SetPagesHost(const std::string& text) {
    if (text.empty()) return true;
    std::string link = text.find("://") == std::string::npos ? "http://" + text : text;
    GUri* uri = g_uri_parse(link.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri || !g_uri_get_host(uri)) {
        if (uri) g_uri_unref(uri);
        return false;
    }
    helper.pagesHost = Lower(g_uri_get_host(uri));
    helper.pagesPort = g_uri_get_port(uri) < 0 ? DefaultPort(Lower(g_uri_get_scheme(uri))) : g_uri_get_port(uri);
    g_uri_unref(uri);
    return true;
}

WebKitWebView* MakeView(WebKitWebContext* context) {
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // Software drawing: the view must work on any display, a virtual one included.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
    return view;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    std::string pagesHost;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pages-host" && i + 1 < argc) {
            pagesHost = argv[++i];
        } else {
            std::fprintf(stderr, "usage: dinohaul-webview [--pages-host URL]  (started by the game)\n");
            return 2;
        }
    }
    if (!SetPagesHost(pagesHost)) {
        Emit({"error", "the pages host is not a link: " + pagesHost});
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        Emit({"error", "no display for the web view"});
        return 1;
    }

    helper.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(helper.window), "More games");
    gtk_window_set_default_size(GTK_WINDOW(helper.window), 960, 600);
    gtk_window_set_position(GTK_WINDOW(helper.window), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(helper.window), TRUE);
    g_signal_connect(helper.window, "delete-event", G_CALLBACK(OnDelete), nullptr);
    g_signal_connect(helper.window, "key-press-event", G_CALLBACK(OnKey), nullptr);
    helper.stack = gtk_stack_new();
    // Nothing the pages leave (cookies, cache, storage) outlives the run or lands in the
    // player's home folder.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    for (Page& page : helper.pages) {
        page.view = MakeView(context);
        gtk_stack_add_named(GTK_STACK(helper.stack), GTK_WIDGET(page.view), page.name);
    }
    gtk_container_add(GTK_CONTAINER(helper.window), helper.stack);
    gtk_widget_show_all(helper.stack);

    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    Emit({"ready"});
    gtk_main();
    return 0;
}
