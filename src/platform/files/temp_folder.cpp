/*
 * Gives the run a temporary folder of its own and clears away folders that ended runs left behind.
 * path() creates the folder at the first request and puts a marker in it with the boot, the pid
 * and the process's start time. removeFoldersOfEndedRuns() looks through the same base folders and
 * empties a folder only when its marker shows that the run is over. removeAll(), which the
 * destructor calls too, closes the object for good: path() then stays empty.
 */
#include "platform/files/temp_folder.h"

#include "platform/files/file_io.h"
#include "platform/files/file_names.h"

#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace yyf {

namespace {

constexpr char kMarkerName[] = ".run";
constexpr char kMarkerTitle[] = "yinyingfang run";

// The places to try, in order of preference, without a trailing slash because callers append one.
// The root therefore becomes an empty string. With TMPDIR set to "/tmp/" the slash is chopped and
// the duplicate dropped, leaving "/tmp" once; a relative TMPDIR is ignored.
QStringList baseFolders() {
  QStringList bases;
  const QString tmpdir = fileNameFromBytes(qgetenv("TMPDIR"));
  if (tmpdir.startsWith('/')) bases << tmpdir;
  bases << QStringLiteral("/tmp");
  for (QString& base : bases) {
    while (base.size() > 1 && base.endsWith('/')) base.chop(1);
    if (base == "/") base.clear();
  }
  bases.removeDuplicates();
  return bases;
}

// A marker counts only when it is ours; the kernel's own files are root's.
enum class Owner { Us, Anyone };

// Empty when the file cannot be opened, is not regular or has the wrong owner. O_NONBLOCK keeps a
// FIFO of that name from blocking the open before fstat can turn it down. The text is read without
// asking for its size, as files in /proc state a size of 0.
std::string readSmallFile(int dirFd, const char* name, Owner owner) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string text;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (owner == Owner::Anyone || st.st_uid == ::geteuid())) {
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) text.assign(buffer, size_t(got));
  }
  ::close(fd);
  return text;
}

std::string procText(const char* path) {
  return readSmallFile(AT_FDCWD, path, Owner::Anyone);
}

std::string bootId() {
  std::string id = procText("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks
// since boot; together with the boot tells a reused pid from the same run.
std::string startTime(pid_t pid) {
  const std::string stat = procText(("/proc/" + std::to_string(pid) + "/stat").c_str());
  // The command name stands in parentheses and may itself hold spaces and parentheses, so fields
  // are counted from the last one: in "7 (a) b) S 1" the count starts at S, field 3. Nineteen
  // spaces further on is field 22.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  size_t at = close + 2;  // field 3 onwards
  for (int field = 3; field < 22 && at < stat.size(); ++field) {
    at = stat.find(' ', at);
    if (at == std::string::npos) return {};
    ++at;
  }
  const size_t end = stat.find(' ', at);
  return stat.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string markerOfThisRun() {
  const pid_t pid = ::getpid();
  return std::string(kMarkerTitle) + "\n" + bootId() + "\n" + std::to_string(pid) + "\n" +
         startTime(pid) + "\n";
}

// A marker names a run still going when its boot is this one and its pid
// belongs to a process that started at the same moment.
bool markerOfLiveRun(const std::string& marker) {
  std::string lines[4];
  size_t at = 0;
  for (std::string& line : lines) {
    const size_t end = marker.find('\n', at);
    // A run that has just created its marker may not have written every line yet. Counting such a
    // marker as live keeps its folder from being removed under it.
    if (end == std::string::npos) return true;  // not one we can read: leave it
    line = marker.substr(at, end - at);
    at = end + 1;
  }
  if (lines[0] != kMarkerTitle) return true;
  // Pids start over after a reboot, so the boot is compared before the pid means anything.
  if (lines[1] != bootId()) return false;
  char* end = nullptr;
  const long pid = std::strtol(lines[2].c_str(), &end, 10);
  if (lines[2].empty() || *end != '\0' || pid <= 0) return true;
  // A pid that no process holds gives an empty start time, which differs from the recorded number,
  // so the run counts as ended.
  return startTime(pid_t(pid)) == lines[3];
}

bool isFolderName(const char* name) {
  const size_t prefix = std::strlen(TempFolder::kNamePrefix);
  if (std::strncmp(name, TempFolder::kNamePrefix, prefix) != 0) return false;
  const char* rest = name + prefix;
  if (std::strlen(rest) != 6) return false;
  return std::all_of(rest, rest + 6, [](char c) { return std::isalnum(uchar(c)); });
}

// "<digits>_temp.bmp", or the same with the six-character suffix of a write
// under way.
bool isOwnFileName(const char* name) {
  const char* p = name;
  while (std::isdigit(uchar(*p))) ++p;
  const size_t suffix = std::strlen(TempFolder::kBitmapSuffix);
  if (p == name || std::strncmp(p, TempFolder::kBitmapSuffix, suffix) != 0) return false;
  p += suffix;
  if (*p == '\0') return true;
  // The suffix is the one writeFileAtomically gives its temporary file: "12_temp.bmp.aB3xYz"
  // passes, "12_temp.bmp.bak" does not.
  return *p == '.' && std::strlen(p + 1) == 6;
}

bool isScratchName(const char* name) {
  const size_t prefix = std::strlen(TempFolder::kScratchPrefix);
  return std::strncmp(name, TempFolder::kScratchPrefix, prefix) == 0 &&
         std::strlen(name + prefix) == 6;
}

// The scratch folders in the folder, with the files in them; nothing else, and no link is
// followed.
void removeScratchFolders(int dirFd) {
  DIR* dir = ::fdopendir(::dup(dirFd));
  if (!dir) return;
  // The duplicate shares its position with dirFd, which may have been read to its end.
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isScratchName(entry->d_name)) continue;
    const int scratchFd =
        ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (scratchFd < 0) continue;
    if (DIR* inside = ::fdopendir(::dup(scratchFd))) {
      ::rewinddir(inside);
      while (const dirent* file = ::readdir(inside)) {
        struct stat st;
        // The directory test also skips "." and "..". A real subfolder is left alone, and the
        // removal of the scratch folder below then fails because it is not empty.
        if (::fstatat(scratchFd, file->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(st.st_mode))
          ::unlinkat(scratchFd, file->d_name, 0);
      }
      ::closedir(inside);
    }
    ::close(scratchFd);
    ::unlinkat(dirFd, entry->d_name, AT_REMOVEDIR);
  }
  ::closedir(dir);
}

void removeEndedRun(int baseFd, const char* name) {
  const int dirFd = ::openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return;
  struct stat st;
  const std::string marker = readSmallFile(dirFd, kMarkerName, Owner::Us);
  // A folder without a marker is kept, since another run may be between creating its folder and
  // writing the marker.
  if (::fstat(dirFd, &st) != 0 || st.st_uid != ::geteuid() || marker.empty() ||
      markerOfLiveRun(marker)) {
    ::close(dirFd);
    return;
  }
  if (DIR* dir = ::fdopendir(::dup(dirFd))) {
    while (const dirent* entry = ::readdir(dir)) {
      struct stat file;
      if (isOwnFileName(entry->d_name) &&
          ::fstatat(dirFd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode))
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
  }
  // The marker goes after the files and scratch folders: a sweep cut short before that leaves a
  // folder the next sweep can still recognise as ended.
  removeScratchFolders(dirFd);
  ::unlinkat(dirFd, kMarkerName, 0);
  ::close(dirFd);
  ::unlinkat(baseFd, name, AT_REMOVEDIR);  // stays when anything else is in it
}

}  // namespace

TempFolder::~TempFolder() {
  removeAll();
}

QString TempFolder::path() const {
  // A failed attempt leaves path_ empty, so the next call tries the bases again; once closed_ is
  // set no new folder is made.
  if (!path_.isEmpty() || closed_) return path_;
  for (const QString& base : baseFolders()) {
    // mkdtemp replaces the six X in place, and isFolderName() expects exactly six letters or
    // digits after the prefix, so the two must change together.
    QByteArray name = fileNameToBytes(base + '/' + kNamePrefix + "XXXXXX");
    if (!::mkdtemp(name.data())) continue;
    const QString folder = fileNameFromBytes(name) + '/';
    const std::string marker = markerOfThisRun();
    if (writeFile(folder + kMarkerName, QByteArray::fromStdString(marker))) {
      path_ = folder;
      break;
    }
    // A folder that cannot even hold its marker holds nothing else either.
    deleteFile(folder + kMarkerName);
    ::rmdir(name.constData());
  }
  return path_;
}

QString TempFolder::bitmapPath(int32_t handle) const {
  const QString folder = path();
  // Without this check the name would be relative and the bitmap would land in the working
  // directory.
  if (folder.isEmpty()) return {};
  return folder + QString::number(handle) + QLatin1String(kBitmapSuffix);
}

// Bitmaps are not deleted here. They have to be gone before the call, because rmdir takes nothing
// but an empty folder. A second call finds path_ empty and touches no files.
void TempFolder::removeAll() {
  if (!path_.isEmpty()) {
    const int dirFd =
        ::open(fileNameToBytes(path_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd >= 0) {
      removeScratchFolders(dirFd);
      ::close(dirFd);
    }
    deleteFile(path_ + kMarkerName);
    ::rmdir(fileNameToBytes(path_).constData());
  }
  path_.clear();
  closed_ = true;
}

void TempFolder::removeFoldersOfEndedRuns() {
  for (const QString& base : baseFolders()) {
    const QByteArray basePath = base.isEmpty() ? QByteArray("/") : fileNameToBytes(base);
    const int baseFd = ::open(basePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) continue;
    if (DIR* dir = ::fdopendir(::dup(baseFd))) {
      while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        // The type and owner are checked on the entry itself, not on what a link points to, so
        // links and other users' folders are passed over.
        if (isFolderName(entry->d_name) &&
            ::fstatat(baseFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
          removeEndedRun(baseFd, entry->d_name);
      }
      ::closedir(dir);
    }
    ::close(baseFd);
  }
}

}  // namespace yyf
