#include "platform/pictures/malloc_threshold.h"

#include <QtGlobal>

#include <malloc.h>

namespace yyf {

namespace {

constexpr int kLargeBuffer = 1024 * 1024;

}  // namespace

// Decodes on every core allocate and free buffers of many megabytes (a
// progressive JPEG's coefficients, the pixels). Once glibc's adaptive mmap
// threshold has risen past them they stay in per-thread arenas after use,
// and the process holds several times what the thumbnail budget allows; a
// fixed threshold gives each back to the system when freed. The setting is
// the process's, so it is made once.
void keepLargeBuffersOutOfArenas() {
  static const bool set = [] { return mallopt(M_MMAP_THRESHOLD, kLargeBuffer) == 1; }();
  Q_UNUSED(set);
}

}  // namespace yyf
