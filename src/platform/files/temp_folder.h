#pragma once

#include <QString>

#include <cstdint>

namespace yyf {

// A private folder (mode 0700, made with mkdtemp under $TMPDIR or /tmp) for
// the files the tool writes; nobody else can plant names in it. It carries a
// marker of its run, so that a later run can tell a folder left behind by a
// run that was killed from one still in use.
class TempFolder {
 public:
  // The folder's name is this, then six characters of mkdtemp.
  static constexpr const char* kNamePrefix = "yinyingfang-";
  // A turned entry names its picture "<handle>" and this; turns are made in
  // memory, so no such file is written. A start-up clean-up removes the ones
  // runs of older versions left (and their half-written temporaries).
  static constexpr const char* kBitmapSuffix = "_temp.bmp";
  // Folders of this name and six characters of mkdtemp are scratch room for
  // others (the print dialog's); they go with the folder, files and all.
  static constexpr const char* kScratchPrefix = "scratch-";

  TempFolder() = default;
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Made on first use; ends with "/". Empty when no folder can be made, and
  // after removeAll.
  QString path() const;
  // The copy of a picture by its handle in this folder; empty without one.
  QString bitmapPath(int32_t handle) const;

  // Deletes the scratch folders and the marker, then the folder when nothing
  // else is left in it. No folder is made again afterwards.
  void removeAll();

  // Removes the folders that earlier runs of this user left under $TMPDIR and
  // /tmp when their process is gone: only folders of this name with a marker
  // of a run that no longer exists, and in them only the tool's own files.
  static void removeFoldersOfEndedRuns();

 private:
  mutable QString path_;
  mutable bool closed_ = false;
};

}  // namespace yyf
