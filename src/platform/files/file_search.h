#pragma once

#include <QString>
#include <QStringList>

namespace yyf {

// Names, without folder, of the entries of one folder whose name matches a
// wildcard pattern ("*" any run of characters, "?" one), compared without
// regard to case. Every entry that is not a directory counts: hidden files,
// FIFOs, sockets and dangling links too. Subfolders are not searched. The
// file system gives no order, so the names come in natural order: numbers
// by value, Chinese by the zh collation, compared as shown.
QStringList findFiles(const QString& folder, const QString& pattern);

// The matches of each pattern in turn, as findFiles gives them, with the
// folder read once: a name that two patterns match stands twice.
QStringList findFiles(const QString& folder, const QStringList& patterns);

// Names of the subfolders of one folder (links to folders too), hidden ones
// included, in the same natural order; only the folder itself is read.
QStringList findFolders(const QString& folder);

}  // namespace yyf
