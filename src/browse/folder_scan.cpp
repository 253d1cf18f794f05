#include "browse/folder_scan.h"

#include "app/tool.h"

namespace yyf {

void OnDriveSelected(Tool&) {}

void ScanFolder(Tool&) {}

}  // namespace yyf
