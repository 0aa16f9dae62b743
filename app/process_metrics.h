#pragma once
// Figures about the running process for the frame report: time since main() began, and the
// peak resident memory.

namespace quillora::app {

// Call first thing in main(); later calls do nothing.
void MarkProcessStart();
double SecondsSinceStart();
double PeakResidentMiB();
// Processor time the process has used so far, every thread's, user and system.
double ProcessCpuSeconds();

}  // namespace quillora::app
