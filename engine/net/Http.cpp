// The transfers behind Http: one libcurl multi handle, advanced without waiting by whichever task
// polls first in a frame. Redirects are followed here rather than by libcurl, so that every hop's
// scheme is checked (http or https, never from https down to http) and the deadline spans them all.
#include "engine/net/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <unordered_map>

#include "engine/core/CurlLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsHttps(const std::string& url) { return Lower(url.substr(0, 8)) == "https://"; }
bool IsHttpOrHttps(const std::string& url) { return IsHttps(url) || Lower(url.substr(0, 7)) == "http://"; }

}  // namespace

// Everything one request needs across all its redirect hops. The HttpRequest and, while curl works
// on it, the client's active_ map share it; curl itself holds raw pointers into it, so it must
// stay at one address until its handle is out of the multi handle.
struct HttpTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string method;      // "GET" or "POST"
    std::string postBody;
    std::string url;
    HttpOptions options;
    // Set once and never moved by a redirect, so the time left in Configure shrinks from hop to
    // hop.
    Clock::time_point started = Clock::now();
    int redirects = 0;
    // Tells our own stop in WriteBody from other write errors, which curl would report with the
    // same code.
    bool tooBig = false;
    bool done = false;
    HttpResponse response;
    char curlError[CURL_ERROR_SIZE] = {};

    ~HttpTransfer() {
        // A handle or a list exists only once curl has loaded.
        if (easy) CurlLibrary::Get()->easy_cleanup(easy);
        if (headers) CurlLibrary::Get()->slist_free_all(headers);
    }

    // Ends the transfer with an error and drops any partial body. The status is left as it is, so
    // an HTTP error still carries its number; the url named is that of the current hop.
    void Fail(const std::string& why) {
        response.error = method + " " + url + " failed: " + why;
        response.body.clear();
        done = true;
    }
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    // Counts the bytes actually received, so it also holds when the server announces no length.
    // With a limit of 1000 and 900 bytes held, a chunk of 100 fits and one of 101 ends the
    // transfer.
    if (t->response.body.size() + n > t->options.maxBodyBytes) {
        t->tooBig = true;
        return 0;  // anything short of n stops the transfer
    }
    t->response.body.append(data, n);
    return n;
}

class HttpClient {
public:
    static HttpClient& Instance() {
        static HttpClient client;
        return client;
    }

    // A failure here marks the transfer done without entering it in active_, so the caller finds
    // the error in the response as with any later failure.
    void Start(const std::shared_ptr<HttpTransfer>& t) {
        if (!IsHttpOrHttps(t->url)) return t->Fail("only http and https links are fetched");
        if (std::string why; !Open(why)) return t->Fail(why);
        if (!Configure(*t)) return;
        if (curl_->multi_add_handle(multi_, t->easy) != CURLM_OK) return t->Fail("could not start the transfer");
        active_[t->easy] = t;
    }

    void Cancel(HttpTransfer& t) {
        // A transfer that failed before it got a handle, or has already finished, is not in the
        // map and needs nothing.
        auto it = active_.find(t.easy);
        if (it == active_.end()) return;
        // The handle has to leave the multi handle before the last owner's destructor cleans it
        // up.
        curl_->multi_remove_handle(multi_, t.easy);
        active_.erase(it);
    }

    /// Every waiting task asks each frame; only the first question of a frame does the work.
    void PollOncePerFrame() {
        if (polledFrame_ == Time::frameCount) return;
        polledFrame_ = Time::frameCount;
        Poll();
    }

    // Advances all transfers as far as they go without blocking, then settles those curl reports
    // as complete. A redirect puts its handle back during the loop; that is fine, as the loop
    // walks curl's messages and not active_.
    void Poll() {
        if (active_.empty()) return;
        int running = 0;
        curl_->multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active_.find(msg->easy_handle);
            if (it == active_.end()) continue;
            // Holds the transfer through Finish, since erasing the map entry may drop its last
            // other owner.
            std::shared_ptr<HttpTransfer> t = it->second;
            // Read before the handle is removed, because curl's message does not outlive that
            // call.
            const CURLcode code = msg->data.result;
            curl_->multi_remove_handle(multi_, t->easy);
            active_.erase(it);
            Finish(t, code);
        }
    }

    size_t ActiveCount() const { return active_.size(); }

private:
    HttpClient() = default;
    ~HttpClient() {
        if (!multi_) return;
        // Handles are detached first, then clearing the map lets go of the transfers, and the
        // multi handle is cleaned up last, the order libcurl asks for.
        for (auto& [easy, t] : active_) curl_->multi_remove_handle(multi_, easy);
        active_.clear();
        curl_->multi_cleanup(multi_);
    }

    /// Loads curl and makes the multi handle at the first transfer, not before.
    bool Open(std::string& why) {
        // A failed attempt leaves multi_ null, so the next transfer tries again.
        if (multi_) return true;
        std::string problem;
        curl_ = CurlLibrary::Get(&problem);
        if (!curl_) {
            why = "downloads do not work here: " + problem;
            return false;
        }
        multi_ = curl_->multi_init();
        if (!multi_) why = "could not start curl";
        return multi_ != nullptr;
    }

    /// Sets up (or, for a redirect hop, resets) the easy handle for t->url.
    bool Configure(HttpTransfer& t) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - t.started).count();
        // With a deadline of 30 s and 12 s already spent on earlier hops, this hop gets 18 s.
        const double left = t.options.deadline - elapsed;
        if (left <= 0) {
            t.Fail("no time left before the deadline");
            return false;
        }
        // A reset clears all options but keeps live connections, so every option below must be set
        // again for each hop.
        if (!t.easy) t.easy = curl_->easy_init();
        else curl_->easy_reset(t.easy);
        if (!t.easy) {
            t.Fail("could not create a transfer");
            return false;
        }
        CURL* e = t.easy;
        // Cleared so that Finish can tell whether curl wrote a message for this hop.
        t.curlError[0] = '\0';
        // Drops the body that came with the redirect answer, which would otherwise precede the
        // real one and count against the limit.
        t.response.body.clear();
        t.response.url = t.url;
        curl_->easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for timeouts, which would act on the whole process.
        curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.options.connectTimeout * 1000));
        // At least 1 ms, because curl takes 0 as no timeout: 0.0004 s left would be cut to 0 and
        // lift the deadline.
        curl_->easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left * 1000)));
        curl_->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, t.options.lowSpeedBytes);
        // At least 1 here too, since 0 turns the low-speed check off.
        curl_->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(t.options.lowSpeedTime)));
        // Refuses early when the announced length is over the limit; WriteBody covers the answers
        // that announce none.
        curl_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBodyBytes));
        curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_->easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, t.curlError);
        curl_->easy_setopt(e, CURLOPT_USERAGENT, "DinoHaul/0.1");
        // The list outlives a reset and is kept for later hops, so the caller's headers are added
        // once.
        if (!t.headers)
            for (const std::string& h : t.options.headers) t.headers = curl_->slist_append(t.headers, h.c_str());
        if (t.method == "POST") {
            if (!t.headers || std::none_of(t.options.headers.begin(), t.options.headers.end(), [](const std::string& h) {
                    return Lower(h.substr(0, 13)) == "content-type:";
                }))
                t.headers = curl_->slist_append(t.headers, "Content-Type: application/json");
            // The size goes first: COPYPOSTFIELDS copies that many bytes when it is set, and
            // without it would stop at the first zero byte.
            curl_->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
            curl_->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, t.postBody.c_str());
        }
        if (t.headers) curl_->easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    void Finish(const std::shared_ptr<HttpTransfer>& t, CURLcode code) {
        long status = 0;
        curl_->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->response.status = status;
        // Checked before the code, which after our own stop says only that writing failed.
        if (t->tooBig) return t->Fail("the answer is larger than " + std::to_string(t->options.maxBodyBytes) + " bytes");
        if (code == CURLE_FILESIZE_EXCEEDED)
            return t->Fail("the answer is larger than " + std::to_string(t->options.maxBodyBytes) + " bytes");
        // The buffer's text is more specific than the general one for the code, but curl does not
        // fill it for every error.
        if (code != CURLE_OK) return t->Fail(t->curlError[0] ? t->curlError : curl_->easy_strerror(code));

        char* location = nullptr;
        curl_->easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
        // A 3xx without a location, such as 304, is no redirect and ends below as a normal answer.
        // The url belongs to the easy handle; passing it as a std::string copies it before
        // Configure resets that handle.
        if (status >= 300 && status < 400 && location) return Redirect(t, location);
        if (status >= 400) return t->Fail("HTTP status " + std::to_string(status));
        t->done = true;
    }

    void Redirect(const std::shared_ptr<HttpTransfer>& t, const std::string& target) {
        // With maxRedirects at 5, the fifth redirect is followed and the sixth fails.
        if (t->redirects >= t->options.maxRedirects)
            return t->Fail("more than " + std::to_string(t->options.maxRedirects) + " redirects");
        if (!Http::RedirectAllowed(t->url, target)) return t->Fail("refused a redirect to " + target);
        ++t->redirects;
        // 307 and 308 repeat the request as it was; the others continue with a GET.
        if (t->response.status != 307 && t->response.status != 308) t->method = "GET";
        t->url = target;
        const long status = t->response.status;
        if (!Configure(*t)) return;
        t->response.status = status;
        if (curl_->multi_add_handle(multi_, t->easy) != CURLM_OK) return t->Fail("could not follow the redirect");
        active_[t->easy] = t;
    }

    const CurlLibrary* curl_ = nullptr;  ///< from the first transfer on
    CURLM* multi_ = nullptr;
    // Keyed by handle so that a curl message leads back to its transfer. The shared pointer keeps
    // the transfer alive while curl writes to it.
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> active_;
    // Below the first frameCount of 0, so frame 0 polls as well.
    long long polledFrame_ = -1;
};

HttpRequest Begin(std::string method, const std::string& url, std::string body, HttpOptions options) {
    auto t = std::make_shared<HttpTransfer>();
    t->method = std::move(method);
    t->url = url;
    t->postBody = std::move(body);
    t->options = std::move(options);
    HttpClient::Instance().Start(t);
    return HttpRequest(t);
}

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        // The transfer being replaced is cancelled first, as nobody could collect its answer any
        // more. The moved-from request is left empty, so its destructor cancels nothing.
        if (transfer_ && !transfer_->done) HttpClient::Instance().Cancel(*transfer_);
        transfer_ = std::move(other.transfer_);
    }
    return *this;
}

HttpRequest::~HttpRequest() {
    if (transfer_ && !transfer_->done) HttpClient::Instance().Cancel(*transfer_);
}

// An empty request, moved from or already awaited, counts as done.
bool HttpRequest::Done() const { return !transfer_ || transfer_->done; }

// Goes past the once-per-frame guard, so it makes progress even while frameCount stands still.
void HttpRequest::Poll() { HttpClient::Instance().Poll(); }

void HttpRequest::await_suspend(Coroutine::Handle handle) {
    // The predicate holds its own share of the transfer and does not depend on this object's
    // address.
    std::shared_ptr<HttpTransfer> t = transfer_;
    handle.promise().state->WaitPredicate([t] {
        HttpClient::Instance().PollOncePerFrame();
        return t->done;
    });
}

HttpResponse HttpRequest::await_resume() {
    if (!transfer_) return HttpResponse{0, "", "the request was already used", ""};
    // Hands the answer out once and empties the request; a second await gets the error above
    // instead of a moved-out response.
    HttpResponse r = std::move(transfer_->response);
    transfer_.reset();
    return r;
}

HttpRequest Http::Get(const std::string& url, HttpOptions options) { return Begin("GET", url, "", std::move(options)); }

// Does the same as Get; the picture size limit comes only from the options passed in, such as
// those of PictureOptions.
HttpRequest Http::GetPicture(const std::string& url, HttpOptions options) {
    return Begin("GET", url, "", std::move(options));
}

HttpRequest Http::PostJson(const std::string& url, const std::string& json, HttpOptions options) {
    return Begin("POST", url, json, std::move(options));
}

HttpOptions Http::PictureOptions() {
    HttpOptions options;
    options.maxBodyBytes = HttpOptions::kPictureBytes;
    return options;
}

// From http both http and https pass, from https only https; any other scheme is refused.
bool Http::RedirectAllowed(const std::string& from, const std::string& to) {
    return IsHttpOrHttps(to) && !(IsHttps(from) && !IsHttps(to));
}

std::size_t Http::ActiveTransfers() { return HttpClient::Instance().ActiveCount(); }

}  // namespace engine
