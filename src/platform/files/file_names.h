#pragma once

#include <QByteArray>
#include <QString>

namespace yyf {

// File names on Linux are bytes. Paths are held as QString so that every byte
// survives the round trip: valid UTF-8 as its text, any other byte as the lone
// surrogate U+DC80 + (byte - 0x80). Every path handed to the system goes
// through fileNameToBytes, never through QFile::encodeName, which would turn
// such a byte into U+FFFD and open another file.
QString fileNameFromBytes(const QByteArray& bytes);
QByteArray fileNameToBytes(const QString& name);

// What the user sees of a name or path: valid UTF-8 as it is; otherwise the
// bytes decoded as GB18030 (older Chinese media and archives) where that
// works, else UTF-8 with replacement characters.
QString displayFileName(const QString& name);

// The name with each escaped byte as U+FFFD, one character per byte, for
// matching: regular expressions refuse lone surrogates.
QString matchableFileName(const QString& name);

}  // namespace yyf
