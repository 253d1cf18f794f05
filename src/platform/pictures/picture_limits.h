#pragma once

#include <cstdint>

namespace yyf {

// Decoders refuse pictures beyond these before allocating anything: a header
// can claim any size, and libjpeg has no pixel cap of its own.
inline constexpr int64_t kMaxPicturePixels = 200'000'000;
inline constexpr int kMaxPictureSide = 65'500;
// Bytes a decoder may ask its library for besides the output pixels.
inline constexpr long kMaxDecoderWorkBytes = 512L * 1024 * 1024;
// A progressive JPEG needs a dozen scans; thousands are an attack.
inline constexpr int kMaxJpegScans = 1000;
// Each scan walks its band of coefficients in every block of its components,
// so a JPEG's work is capped in coefficients: this many times all of the
// picture's (a progressive file walks them about three times), plus a small
// allowance that lets tiny pictures have many scans.
inline constexpr int64_t kMaxJpegCoefficientPasses = 8;
inline constexpr int64_t kFreeJpegCoefficients = 1 << 20;

inline bool pictureSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace yyf
