#pragma once

namespace yyf {

// Makes glibc give every buffer of a megabyte or more back to the system when it is freed, for
// the whole process; every decode calls it first, and only the first call acts.
void keepLargeBuffersOutOfArenas();

}  // namespace yyf
