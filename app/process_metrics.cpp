/*
 * Keeps one start time for the process, set by the first call of MarkProcessStart() or
 * SecondsSinceStart(), whichever comes sooner, and reads memory and processor use afresh from
 * getrusage() on each call.
 */
#include "app/process_metrics.h"

#include <sys/resource.h>

#include <chrono>

namespace quillora::app {
namespace {
std::chrono::steady_clock::time_point gStart;
bool gMarked = false;
}  // namespace

void MarkProcessStart() {
  if (gMarked) return;
  gMarked = true;
  gStart = std::chrono::steady_clock::now();
}

double SecondsSinceStart() {
  MarkProcessStart();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // 2 s and 500000 µs give 2.5.
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace quillora::app
