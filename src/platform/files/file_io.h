#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace yyf {

// Whole-file reads refuse anything larger (a 200 MP BMP is 600 MB).
inline constexpr int64_t kMaxFileBytes = 1024LL * 1024 * 1024;

// The complete contents; empty when the file cannot be opened, is no regular
// file (a FIFO would block), is larger than kMaxFileBytes, or is empty.
QByteArray readWholeFile(const QString& path);

// Opens a regular file for reading without blocking on FIFOs or devices.
bool openRegularFile(const QString& path, QFile& file);
// The same as a descriptor (close-on-exec); -1 on failure.
int openRegularDescriptor(const QString& path);
// The whole contents of an open regular file, read from its start wherever
// its offset stands; empty as readWholeFile gives it.
QByteArray readWholeDescriptor(int fd);

// Creates or truncates the file and writes the bytes. Refuses to follow a
// symbolic link or to write into anything but a regular file.
bool writeFile(const QString& path, const QByteArray& bytes);

// Writes the bytes to a new file of a unique name beside path, then renames
// it to path: path names the whole file or what it named before, never a
// partial one. Nothing is left behind on failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// Gives an unnamed file (O_TMPFILE) the name target, replacing a file of that
// name in one step; errno tells why it failed.
bool linkUnnamedAs(int fd, const QByteArray& target);

// Writes the bytes to an unnamed file in path's folder and links it in as
// path once complete: a run killed meanwhile leaves nothing behind, not even
// a temporary name. Where the file system has no unnamed files, as
// writeFileAtomically.
bool writeFileLeavingNothing(const QString& path, const QByteArray& bytes);

bool deleteFile(const QString& path);

}  // namespace yyf
