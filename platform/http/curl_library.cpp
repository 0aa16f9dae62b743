#include "platform/http/curl_library.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace quillora {
namespace {

struct Opened {
  CurlLibrary library{};
  std::string error;  // empty when the library is there
};

template <typename Function>
bool Find(void* handle, const char* name, Function& slot, std::string& error) {
  slot = reinterpret_cast<Function>(dlsym(handle, name));
  if (!slot && error.empty()) error = std::string(QUILLORA_CURL_SONAME) + " has no " + name;
  return slot != nullptr;
}

Opened Open() {
  Opened opened;
  // Kept open for the life of the process: transfers may run until the very end.
  void* handle = dlopen(QUILLORA_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    opened.error = "cannot open " + std::string(QUILLORA_CURL_SONAME) + ": " +
                   (reason ? reason : "unknown reason");
    return opened;
  }
  CurlLibrary& c = opened.library;
  std::string& e = opened.error;
  Find(handle, "curl_global_init", c.global_init, e);
  Find(handle, "curl_easy_init", c.easy_init, e);
  Find(handle, "curl_easy_setopt", c.easy_setopt, e);
  Find(handle, "curl_easy_getinfo", c.easy_getinfo, e);
  Find(handle, "curl_easy_cleanup", c.easy_cleanup, e);
  Find(handle, "curl_easy_strerror", c.easy_strerror, e);
  Find(handle, "curl_multi_init", c.multi_init, e);
  Find(handle, "curl_multi_add_handle", c.multi_add_handle, e);
  Find(handle, "curl_multi_remove_handle", c.multi_remove_handle, e);
  Find(handle, "curl_multi_perform", c.multi_perform, e);
  Find(handle, "curl_multi_info_read", c.multi_info_read, e);
  Find(handle, "curl_multi_cleanup", c.multi_cleanup, e);
  Find(handle, "curl_slist_append", c.slist_append, e);
  Find(handle, "curl_slist_free_all", c.slist_free_all, e);
  if (e.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    e = std::string(QUILLORA_CURL_SONAME) + " could not be initialised";
  return opened;
}

std::mutex gMutex;
// Never destroyed: clients made by statics may still close their transfers at exit.
std::shared_future<Opened>* const gOpening = new std::shared_future<Opened>();

// One opening per process, begun by whichever comes first: a preload (on its own thread) or a
// transfer (on the caller's thread). Everyone after waits for that one, each through a copy of
// its own.
std::shared_future<Opened> Opening(std::launch how) {
  std::lock_guard lock(gMutex);
  if (!gOpening->valid()) *gOpening = std::async(how, Open).share();
  return *gOpening;
}

}  // namespace

const CurlLibrary* Curl(std::string* error) {
  // The opening's result lives as long as the process (Opening keeps it), as does the library.
  static const Opened* opened = [] {
    std::shared_future<Opened> opening = Opening(std::launch::deferred);
    return &opening.get();
  }();
  if (!opened->error.empty()) {
    if (error) *error = opened->error;
    return nullptr;
  }
  return &opened->library;
}

void PreloadCurl() {
  Opening(std::launch::async);
}

void FinishCurlOpening() {
  std::shared_future<Opened> opening;
  {
    std::lock_guard lock(gMutex);
    opening = *gOpening;
  }
  // A deferred opening has not begun: there is nothing to wait for, and nothing to start.
  if (opening.valid() && opening.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
    opening.wait();
}

}  // namespace quillora
