// Loading libcurl at its first use.
#include "engine/core/CurlLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

/// The library's file name: the ABI number of libcurl 7 and 8.
constexpr const char* soname = "libcurl.so.4";

// The outcome of the one load attempt. `api` may be used only while `problem` is empty; after a
// failure its pointers may be null.
struct Loaded {
    CurlLibrary api{};
    std::string problem;  ///< empty when loaded
};

// Stores one symbol in `slot`, whose type comes from curl's own header, so calls through it are
// checked against the declared signature. A missing symbol leaves the slot null.
template <class Function>
void Resolve(void* library, const char* name, Function& slot, std::string& problem) {
    void* symbol = dlsym(library, name);
    // Only the first missing name is kept: with curl_url and curl_url_set both absent, the message
    // names curl_url.
    if (!symbol && problem.empty()) problem = Str(soname, " has no ", name);
    slot = reinterpret_cast<Function>(symbol);
}

Loaded Load() {
    Loaded loaded;
    // Never closed: curl stays until the process ends, as it would if it were linked.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror gives null when it has no error to report, hence the fallback text.
        const char* why = dlerror();
        loaded.problem = Str("cannot load ", soname, " (", why ? why : "no reason given", ")");
        return loaded;
    }
    CurlLibrary& c = loaded.api;
    std::string& problem = loaded.problem;
    // Kept out of the table callers receive, since it is called just once, below.
    decltype(&curl_global_init) globalInit = nullptr;
    Resolve(library, "curl_global_init", globalInit, problem);
    Resolve(library, "curl_easy_init", c.easy_init, problem);
    Resolve(library, "curl_easy_reset", c.easy_reset, problem);
    Resolve(library, "curl_easy_cleanup", c.easy_cleanup, problem);
    Resolve(library, "curl_easy_setopt", c.easy_setopt, problem);
    Resolve(library, "curl_easy_getinfo", c.easy_getinfo, problem);
    Resolve(library, "curl_easy_strerror", c.easy_strerror, problem);
    Resolve(library, "curl_multi_init", c.multi_init, problem);
    Resolve(library, "curl_multi_cleanup", c.multi_cleanup, problem);
    Resolve(library, "curl_multi_add_handle", c.multi_add_handle, problem);
    Resolve(library, "curl_multi_remove_handle", c.multi_remove_handle, problem);
    Resolve(library, "curl_multi_perform", c.multi_perform, problem);
    Resolve(library, "curl_multi_info_read", c.multi_info_read, problem);
    Resolve(library, "curl_slist_append", c.slist_append, problem);
    Resolve(library, "curl_slist_free_all", c.slist_free_all, problem);
    Resolve(library, "curl_url", c.url, problem);
    Resolve(library, "curl_url_cleanup", c.url_cleanup, problem);
    Resolve(library, "curl_url_set", c.url_set, problem);
    Resolve(library, "curl_url_get", c.url_get, problem);
    Resolve(library, "curl_url_strerror", c.url_strerror, problem);
    Resolve(library, "curl_free", c.free, problem);
    // Has to follow the lookups and test `problem` first: after a failed one globalInit may itself
    // be null, and && then skips the call.
    if (problem.empty() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) problem = Str(soname, " would not initialise");
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string* problem) {
    // A local static is initialised once even when several threads arrive together, so curl is
    // loaded and a failure logged a single time. A failure is kept as well: later calls return
    // null with the same reason and do not try again.
    static const Loaded loaded = [] {
        Loaded l = Load();
        if (!l.problem.empty()) Log::Error("Links and downloads do not work: " + l.problem);
        return l;
    }();
    if (!loaded.problem.empty()) {
        if (problem) *problem = loaded.problem;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace engine
