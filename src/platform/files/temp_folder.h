#pragma once

#include <QSet>
#include <QString>

namespace yyf {

// A private folder (mode 0700, made with mkdtemp under $TMPDIR or /tmp) for
// the files the tool writes; nobody else can plant names in it.
class TempFolder {
 public:
  TempFolder() = default;
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Made on first use; ends with "/". Empty when no folder can be made.
  QString path() const;

  // Remembers a file of this folder so that removeAll deletes it; files
  // elsewhere are never recorded.
  void recordWritten(const QString& file);
  bool wrote(const QString& file) const;

  // Deletes the recorded files, then the folder when nothing else is left in it.
  void removeAll();

 private:
  mutable QString path_;
  QSet<QString> written_;
};

}  // namespace yyf
