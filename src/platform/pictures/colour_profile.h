#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace yyf {

// The ICC profile that describes a JPEG's own samples, from the segments before its first scan (the
// bytes from SOI up to SOS are enough): its embedded APP2 profile (chunks joined in sequence
// order), or, for a camera's Adobe RGB file without one (EXIF ColorSpace 65535 with
// interoperability index "R03"), a generated Adobe RGB (1998) profile; empty for an untagged or
// sRGB file, and for a profile lcms cannot open or whose colour space does not match the file's
// components.
QByteArray jpegSourceProfile(QByteArrayView header);

}  // namespace yyf
