#include "print/print_job.h"

#include "app/tool.h"

namespace yyf {

void OnPrintClicked(Tool&) {}

}  // namespace yyf
