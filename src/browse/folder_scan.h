/*
 * Declares the folder-scan entry points; Tool and FolderChanges pass by reference, so forward
 * declarations suffice.
 */
#pragma once

namespace yyf {

struct Tool;
struct FolderChanges;

void OnDriveSelected(Tool& tool);
void ScanFolder(Tool& tool);
void OnDriveRemoved(Tool& tool);
void OnFolderFilesChanged(Tool& tool, const FolderChanges& changes);

}  // namespace yyf
