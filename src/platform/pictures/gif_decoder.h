#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QRect>
#include <QSize>

namespace yyf {

// What a GIF's screen descriptor and its first frame's descriptor tell.
struct GifLayout {
  // The picture: the logical screen, each side of no length taken from the
  // first frame. Empty when the file is no decodable GIF or is past the
  // pixel cap.
  QSize screen;
  QRect frame;  // the first frame, within the screen
  // The frame names a transparent colour or leaves part of the screen bare.
  bool transparent = false;
};

// Reads from the device's current position up to the first frame's pixels.
GifLayout readGifLayout(QIODevice& device);

// The first frame on a transparent screen, through giflib, at outSize (empty
// = the screen's size): a frame for a smaller size is boxed down row by row
// as it is decoded, so that the screen is never held at full size. RGB32, or
// ARGB32 when the layout is transparent. Null when the data is no GIF or its
// first frame gives not one row.
QImage decodeGif(QByteArrayView bytes, QSize outSize);

// The memory decodeGif takes at its peak for this layout and size.
qint64 gifDecodeBytes(const GifLayout& layout, QSize outSize);

}  // namespace yyf
