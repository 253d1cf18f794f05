#pragma once

namespace yyf {

struct Tool;

void OnDriveSelected(Tool& tool);
void ScanFolder(Tool& tool);
void OnDriveRemoved(Tool& tool);

}  // namespace yyf
