#pragma once

// Timing and memory figures: the median of several runs, processor time, peak resident memory,
// and child processes (the tools compared against, or a fresh copy of a benchmark) timed and
// measured the same way.

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace yyf::bench {

double median(std::vector<double> values);

// Median wall time in milliseconds of runs calls of work, each after an untimed prepare.
template <typename Prepare, typename Work>
double medianMs(int runs, Prepare&& prepare, Work&& work) {
  std::vector<double> times;
  for (int i = 0; i < std::max(runs, 1); ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return median(std::move(times));
}

template <typename Work>
double medianMs(int runs, Work&& work) {
  return medianMs(
      runs, [] {}, std::forward<Work>(work));
}

// Processor time of all threads of this process so far.
double processCpuMs();

// This process's peak resident memory (getrusage). A child starts with its parent's resident
// memory at the fork, so measure in processes started from a small one.
long peakRssKb();

// Another process's peak resident memory, from /proc; 0 once it has gone.
long peakRssKbOf(int pid);

enum ChildFlag : unsigned {
  kFirstCoreOnly = 1,  // pinned to processor 0, as are the threads it starts
  kCaptureOutput = 2,  // standard output kept, else thrown away
};

struct ChildResult {
  bool ok = false;  // started and exited with 0
  double wallMs = 0;
  double cpuMs = 0;
  long peakKb = 0;
  QByteArray output;
};

// Runs command (the program is looked up in PATH) and waits for it; whileRunning, if given, is
// called about every 10 ms meanwhile, to sample other processes.
ChildResult runChild(const QStringList& command, unsigned flags = 0,
                     const std::function<void()>& whileRunning = {});

}  // namespace yyf::bench
