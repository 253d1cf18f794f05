/*
 * Reads processor time and peak memory from the system, and runs child processes with the same
 * figures taken for them. A child is forked, its output is drained through a pipe or discarded,
 * and wait4 collects its exit status and resource usage in one step. A failed start or a non-zero
 * exit shows as ok being false.
 */
#include "support/timing.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace yyf::bench {

namespace {

double ms(const timeval& t) {
  return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

}  // namespace

// Takes a copy because it sorts. An even count averages the middle two, so {1, 2, 4, 9} gives 3;
// an empty list gives 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long peakRssKbOf(int pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // The line looks like "VmHWM:   1234 kB": the label is cut off, the blanks trimmed and the first
  // word taken.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

ChildResult runChild(const QStringList& command, unsigned flags,
                     const std::function<void()>& whileRunning) {
  const bool capture = flags & kCaptureOutput;
  ChildResult result;
  if (command.isEmpty()) return result;
  // Everything the child needs is made before the fork: after it, only calls that are safe in a
  // copy of a threaded process.
  std::vector<QByteArray> arguments;
  for (const QString& argument : command) arguments.push_back(QFile::encodeName(argument));
  // These pointers borrow from arguments, which has to stay alive and unchanged until the child
  // calls execvp.
  std::vector<char*> argv;
  for (QByteArray& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  // Close-on-exec keeps the pipe's own descriptors out of the program started; the copy dup2 puts
  // on standard output does not inherit the flag.
  if (capture && pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
  cpu_set_t first;
  CPU_ZERO(&first);
  CPU_SET(0, &first);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // Set in the child, so the parent keeps its own affinity; the setting survives execvp. Exit
    // codes 126 and 127 make ok false.
    if ((flags & kFirstCoreOnly) && sched_setaffinity(0, sizeof first, &first) != 0) _exit(126);
    const int out = capture ? pipeEnds[1] : open("/dev/null", O_WRONLY);
    if (out >= 0 && out != STDOUT_FILENO) {
      dup2(out, STDOUT_FILENO);
      close(out);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, reading would never reach the end of the pipe.
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  if (child < 0) {
    if (pipeEnds[0] >= 0) close(pipeEnds[0]);
    return result;
  }

  // Blocking waits unless someone samples while the child runs: polling would add its period to
  // every short run.
  const int period = whileRunning ? 10 : -1;
  int out = pipeEnds[0];
  int status = 0;
  rusage usage{};
  pid_t reaped = 0;
  while (reaped == 0) {
    if (out >= 0) {
      pollfd wait{out, POLLIN, 0};
      if (poll(&wait, 1, period) > 0) {
        char buffer[4096];
        const ssize_t got = read(out, buffer, sizeof buffer);
        if (got > 0) {
          // Emptying the pipe while the child runs keeps it from blocking on a full pipe and never
          // exiting.
          result.output.append(buffer, got);
        } else if (got == 0 || errno != EINTR) {
          close(out);
          out = -1;
        }
      }
      reaped = wait4(child, &status, WNOHANG, &usage);
    } else if (whileRunning) {
      reaped = wait4(child, &status, WNOHANG, &usage);
      if (reaped == 0) usleep(10000);
    } else {
      reaped = wait4(child, &status, 0, &usage);
    }
    // An interrupted wait is retried. Other errors leave reaped at -1, which ends the loop and
    // makes ok false.
    if (reaped < 0 && errno == EINTR) reaped = 0;
    if (reaped == 0 && whileRunning) whileRunning();
  }
  // Taken before the remaining output is read, so that reading does not count towards the child's
  // time.
  result.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // What the child wrote last, up to the end of the pipe.
  if (out >= 0) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(out, buffer, sizeof buffer)) > 0) result.output.append(buffer, got);
    close(out);
  }
  result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  result.peakKb = usage.ru_maxrss;
  result.ok = reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace yyf::bench
