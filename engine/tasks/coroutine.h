#pragma once
// The standard coroutine library under its C++20 names. The web edition's standard library
// (libc++ 13, emscripten 3.1) has it only as <experimental/coroutine>; there its names are
// brought into std, where the compiler looks for them.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
