#pragma once

#include "platform/ui/image_list.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVector>

namespace yyf {

// One row per file: the title as displayFileName decodes the name, the real
// name, the slot of the icon list it shows, and whether the file can still
// be read. An item marked unreadable says so in its tip and its description
// for screen readers.
class FileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit FileListModel(QObject* parent) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void clear();
  // All in one insertion, the i-th showing image firstImage + i (none for -1).
  void append(const QStringList& fileNames, int firstImage = -1);
  void insert(int row, const QString& fileName, int image);
  int count() const { return int(rows_.size()); }

  void setIconList(const ImageList& images) { icons_ = images; }
  const ImageList& iconList() const { return icons_; }
  // Appends an empty slot to the icon list; returns it.
  int addSlot();
  // Fills a slot; the view repaints the items that show it.
  void fillSlot(int image, const QImage& picture) { icons_.set(image, picture); }

  void setImage(int row, int image);
  int image(int row) const;  // -1 for none
  void setUnreadable(int row, bool unreadable);
  bool unreadable(int row) const;
  QString title(int row) const;
  QString fileName(int row) const;

 private:
  struct Row {
    QString title;
    QString fileName;
    int image = -1;
    bool unreadable = false;
  };
  static Row rowFor(const QString& fileName);
  bool valid(int row) const { return row >= 0 && row < count(); }

  QVector<Row> rows_;
  ImageList icons_;
};

}  // namespace yyf
