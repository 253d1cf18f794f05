#pragma once

#include "core/folder_scan_state.h"
#include "core/picture_entry.h"
#include "platform/printing/printer_papers.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace yyf {

// The working list of pictures; positions are 1-based, as the handlers count.
class PictureList {
 public:
  int count() const { return static_cast<int>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  PictureEntry& at(int position) { return entries_.at(position - 1); }
  const PictureEntry& at(int position) const { return entries_.at(position - 1); }
  bool holds(int position) const { return position >= 1 && position <= count(); }

  // Swaps in a new list and hands back the old one, so the caller can
  // release what the old entries held once the new ones are built.
  std::vector<PictureEntry> replace(std::vector<PictureEntry> entries) {
    entries_.swap(entries);
    return entries;
  }

  std::vector<PictureEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<PictureEntry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<PictureEntry> entries_;
};

// What the rotate button made of a file's orientation: the quarters it shows the file turned by,
// and the presses so far; four presses give the file back to the automatic turn.
struct HandTurn {
  int Quarters = 0;
  int Presses = 0;
};

// The tool's shared state. Lengths on paper are 0.1 mm, on screen pixels.
struct ToolState {
  PictureList PictureFiles;
  int32_t CurrentIndex = 0;  // 1-based position in PictureFiles, 0 = none on show
  QString CurrentFolder;     // ends in the separator once a scan has run
  // What the layout reads; all zero and false until start-up sets it.
  PageSettings Page{.IsPortrait = false, .AutoRotate = false};
  bool ShowBorder = false;
  // Quarter turns clockwise from the file's own orientation that the rotate button gave, by file
  // (an entry's Source), for the rest of the run; a file not listed turns automatically.
  QHash<QString, HandTurn> HandTurns;
  // What the chosen printer said of its papers; asked off the window's thread when it is chosen.
  PrinterPapers ChosenPrinterPapers;
  int PrinterPapersAsked = 0;  // the latest request; older answers are dropped
  int32_t Copies = 0;
  FolderScanState Scan;  // thumbnails of the last scan still being made
};

}  // namespace yyf
