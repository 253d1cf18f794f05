/*
 * Converts file names between the system's bytes and QString without loss, and derives from the
 * held form one text for showing and one for matching. Decoding escapes each byte that is not part
 * of valid UTF-8 as a lone low surrogate; encoding finds those escapes again and puts the bytes
 * back. Both directions have to agree on what an escape is, or a path would name another file.
 */
#include "platform/files/file_names.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace yyf {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// A low surrogate in the escape range that is not the second half of a pair.
bool isEscapeAt(const QString& name, qsizetype k) {
  const char16_t unit = name[k].unicode();
  // ASCII bytes are always valid UTF-8, so escapes start at 0x80: byte 0xD6 is held as U+DCD6.
  if (unit < kEscapeBase + 0x80 || unit > kEscapeBase + 0xFF) return false;
  return k == 0 || !QChar::isHighSurrogate(name[k - 1].unicode());
}

// The length of the valid UTF-8 sequence at p (1-4), or 0. Surrogates and
// overlong forms count as invalid, so each of their bytes is escaped and the
// round trip stays exact.
int validSequenceLength(const unsigned char* p, const unsigned char* end, char32_t& code) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  int length;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the name is invalid, and p[k] below must not pass end.
  if (end - p < length) return 0;
  for (int k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[k] & 0x3F);
  }
  // The bytes C0 AF give code 0x2F, below the two-byte minimum 0x80, so they are refused as
  // overlong.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool hasEscapes(const QString& name) {
  for (qsizetype k = 0; k < name.size(); ++k)
    if (isEscapeAt(name, k)) return true;
  return false;
}

// GB18030 through the C library's iconv, which every Debian system has.
bool decodeGb18030(const QByteArray& bytes, QString& out) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == iconv_t(-1)) return false;
  // A character takes at most four bytes in UTF-8, so four per input byte is enough for a single
  // call.
  std::vector<char> buffer(size_t(bytes.size()) * 4 + 4);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Invalid or cut-off input fails as a whole and leaves out untouched.
  if (done == size_t(-1) || inLeft != 0) return false;
  out = QString::fromUtf8(buffer.data(), qsizetype(buffer.size() - outLeft));
  return true;
}

}  // namespace

QString fileNameFromBytes(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* end = p + bytes.size();
  while (p < end) {
    char32_t code = 0;
    const int length = validSequenceLength(p, end, code);
    if (length == 0) {
      name.append(QChar(char16_t(kEscapeBase + *p)));
      // Only one byte is skipped, so a valid sequence starting at the next byte is still
      // recognised.
      ++p;
      continue;
    }
    if (QChar::requiresSurrogates(code)) {
      name.append(QChar::highSurrogate(code));
      name.append(QChar::lowSurrogate(code));
    } else {
      name.append(QChar(char16_t(code)));
    }
    p += length;
  }
  return name;
}

QByteArray fileNameToBytes(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype start = 0;
  for (qsizetype k = 0; k < name.size(); ++k) {
    if (!isEscapeAt(name, k)) continue;
    // Text between two escapes is encoded in one piece, which keeps surrogate pairs together.
    bytes.append(name.mid(start, k - start).toUtf8());
    bytes.append(char(name[k].unicode() - kEscapeBase));
    start = k + 1;
  }
  bytes.append(name.mid(start).toUtf8());
  return bytes;
}

QString matchableFileName(const QString& name) {
  if (!hasEscapes(name)) return name;
  QString text = name;
  for (qsizetype k = 0; k < text.size(); ++k)
    if (isEscapeAt(name, k)) text[k] = QChar::ReplacementCharacter;
  return text;
}

QString displayFileName(const QString& name) {
  if (!hasEscapes(name)) return name;
  const QByteArray bytes = fileNameToBytes(name);
  QString decoded;
  // The whole name is decoded again, its valid UTF-8 parts included. Bytes D6 D0, held as U+DCD6
  // U+DCD0, show as 中.
  if (decodeGb18030(bytes, decoded)) return decoded;
  return QString::fromUtf8(bytes);
}

}  // namespace yyf
