#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace yyf {

// The least multiple of multiple that is at least value (both positive): libjpeg pads a
// component's blocks to whole sampling groups.
inline int64_t roundUp(int64_t value, int64_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// Holds a multi-scan JPEG's whole-picture coefficient arrays in place of
// libjpeg's memory manager, keeping of each block only the terms its
// component's inverse DCT reads: at 1/8 scale the luminance's 1 × 1 inverse
// DCT reads the DC term alone, and a subsampled colour component's 2 × 2 one
// reads the 25 terms of rows and columns 0, 1, 3, 5 and 7. For a progressive
// photo decoded to a thumbnail that is most of what the decode would hold.
class JpegCoefficients {
 public:
  JpegCoefficients();
  ~JpegCoefficients();
  JpegCoefficients(const JpegCoefficients&) = delete;
  JpegCoefficients& operator=(const JpegCoefficients&) = delete;

  // Takes over cinfo's block arrays, before jpeg_start_decompress; this
  // object must outlive the decode.
  void install(j_decompress_ptr cinfo);

  // The bytes this keeps for a component of blocksPerRow × rows blocks (as
  // libjpeg pads them) whose output has an inverse DCT of dctSize × dctSize.
  static int64_t bytesFor(int64_t blocksPerRow, int64_t rows, int vSampling, int dctSize);

  // Whether a component's output reads its blocks' DC terms alone: libjpeg's
  // 1 × 1 inverse DCT reads nothing else.
  static bool readsDcOnly(const jpeg_component_info& component) {
    return component.DCT_scaled_size == 1;
  }

 private:
  struct Array;
  static JpegCoefficients& of(j_common_ptr cinfo);
  static jvirt_barray_ptr request(j_common_ptr cinfo, int pool, boolean preZero,
                                  JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess);
  static void realize(j_common_ptr cinfo);
  static JBLOCKARRAY access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start,
                            JDIMENSION count, boolean writable);

  std::vector<std::unique_ptr<Array>> arrays_;
  void (*realizeOthers_)(j_common_ptr) = nullptr;
};

}  // namespace yyf
