#pragma once
// libcurl, opened the first time a transfer needs it instead of when the program starts. Linked
// in, it and the two dozen libraries it brings are loaded before main() and make every library
// loaded after them slower to bind (the GL driver first of all), which the first frame waits
// for; and a game served from files never needs it. The window app opens it on a thread of its
// own once its first frame is shown, so the first transfer does not wait either.

#include <curl/curl.h>

#include <string>

namespace quillora {

// The functions of libcurl the HTTP client calls.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* easy);
  const char* (*easy_strerror)(CURLcode code);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_cleanup)(CURLM* multi);
  curl_slist* (*slist_append)(curl_slist* list, const char* line);
  void (*slist_free_all)(curl_slist* list);
};

// The library, opened and initialised on the first call from any thread (later calls wait for
// that one); nullptr if it cannot be opened, with the reason in *error.
const CurlLibrary* Curl(std::string* error = nullptr);

// Starts opening it on a thread of its own, if nothing has yet; returns at once.
void PreloadCurl();

// Waits until an opening under way has ended (returns at once if none was begun). Whoever
// preloads calls it before the program may exit: the libraries libcurl sets up must not be torn
// down by the exit while that thread is still setting them up.
void FinishCurlOpening();

}  // namespace quillora
