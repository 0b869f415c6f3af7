// libcurl, loaded when first needed instead of linked into the program. Most starts make no request
// before their first frame, and loading curl with its TLS, compression and sign-in libraries costs
// milliseconds: for itself, and for every library loaded after it (the GL driver among them), whose
// symbols are then looked up through a longer list.
#pragma once
#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
    /// The library, loaded and globally initialised on the first call; null when it cannot be
    /// loaded, with the reason in `problem` (if given) and in the log the first time.
    static const CurlLibrary* Get(std::string* problem = nullptr);

    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_url) url;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_strerror) url_strerror;
    decltype(&curl_free) free;
};

}  // namespace engine
