#pragma once

#include <QString>

namespace yyf {

struct Tool;

// The file the settings are kept in, in the user's configuration folder: under $XDG_CONFIG_HOME
// when it is an absolute path, else under ~/.config.
QString RememberedSettingsFile();

// At start-up: brings back what the last run set, as the user's own choices would, through the
// same handlers; a kept choice that no longer applies (a printer gone, an unknown value) leaves the
// start-up default, without a word. From then on every change is kept as it is made.
void RememberSettings(Tool& tool);

// The folder the last run showed, while it is still a folder; empty otherwise.
QString RememberedFolder(const Tool& tool);
// Keeps the folder the file list shows as the one the next run opens.
void RememberFolder(Tool& tool);

}  // namespace yyf
