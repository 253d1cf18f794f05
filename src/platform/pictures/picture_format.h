#pragma once

#include <QByteArrayView>

namespace yyf {

enum class PictureFormat { Unknown, Jpeg, Png, Gif, Bmp };

// Decided from the first bytes of the content, never from a file name.
PictureFormat detectPictureFormat(QByteArrayView head);

}  // namespace yyf
