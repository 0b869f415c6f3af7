// HTTP for the game: documents, pictures and JSON posts as timed tasks that never hold a frame.
//
//   engine::Coroutine Reader::Fetch() {                  // started with StartCoroutine(Fetch())
//       engine::HttpResponse r = co_await engine::Http::Get("https://host/doc.xml");
//       if (!r.Ok()) { engine::Log::Warning(r.error); co_return; }
//       Use(r.body);
//   }
//
// - Http::Get: a document, at most 1 MB. Http::GetPicture: at most 8 MB; decode the body with
//   WebPicture::Decode (engine/net/WebPicture.h). Http::PostJson(url, json): a JSON body.
//   Each takes HttpOptions to change the caps, timeouts or headers.
// - Two requests made before the first co_await run side by side.
// - Transfers run on libcurl's multi interface and advance once a frame while a task waits.
//   A task ends with its component, and its transfer is cancelled then.
// - Only http and https, also after a redirect (at most 3, never from https to http); TLS
//   certificates are checked. A body that grows past its cap is cut off while it arrives.
// - Every failure (bad link, no connection, timeout, too slow, too big, refused redirect, HTTP
//   status 400 or above) comes back in `error`, a line fit for the log; `status` holds the
//   HTTP status whenever one arrived.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

struct HttpOptions {
    static constexpr std::size_t kDocumentBytes = std::size_t{1} << 20;
    static constexpr std::size_t kPictureBytes = std::size_t{8} << 20;

    std::size_t maxBodyBytes = kDocumentBytes;
    double connectTimeout = 10;   ///< s to open the connection
    double deadline = 30;         ///< s for the whole transfer, redirects included
    long lowSpeedBytes = 512;     ///< B/s: slower than this for lowSpeedTime ends the transfer
    double lowSpeedTime = 10;     ///< s
    int maxRedirects = 3;
    std::vector<std::string> headers;  ///< extra request headers, "Name: value"
};

struct HttpResponse {
    long status = 0;          ///< HTTP status of the last answer; 0 when none arrived
    std::string body;         ///< text or bytes, as received
    std::string error;        ///< empty on success
    std::string url;          ///< where the body came from, after redirects
    bool Ok() const { return error.empty(); }
};

struct HttpTransfer;

/// One transfer, started when made; co_await it inside a timed task for its response.
class HttpRequest {
public:
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer);
    HttpRequest(HttpRequest&& other) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    /// Cancels the transfer if it is still running.
    ~HttpRequest();

    bool Done() const;
    /// Advances every transfer without waiting (the awaiting task does this once a frame).
    static void Poll();

    bool await_ready() const { return Done(); }
    void await_suspend(Coroutine::Handle handle);
    HttpResponse await_resume();

private:
    std::shared_ptr<HttpTransfer> transfer_;
};

class Http {
public:
    static HttpRequest Get(const std::string& url, HttpOptions options = {});
    static HttpRequest GetPicture(const std::string& url, HttpOptions options = PictureOptions());
    static HttpRequest PostJson(const std::string& url, const std::string& json, HttpOptions options = {});

    static HttpOptions PictureOptions();
    /// Whether a redirect from one link to another is followed: to http or https only, never
    /// from https down to http.
    static bool RedirectAllowed(const std::string& from, const std::string& to);
    /// Transfers in flight (tests check that a cancelled one is gone).
    static std::size_t ActiveTransfers();
};

}  // namespace engine
