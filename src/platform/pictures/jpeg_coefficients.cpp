#include "platform/pictures/jpeg_coefficients.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jerror.h>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yyf {

namespace {

// libjpeg asks for this many block rows per component row at once, at most:
// five for the block smoothing of a progressive picture.
constexpr int64_t kMostRowsAccessed = 5;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// Zeroed memory for count items of size bytes, for the kept terms, which
// every scan walks whole: a large block in huge pages where the system has
// them, so that filling it takes a few page faults in place of thousands,
// which on every core at once cost more than the decode. (The whole arrays
// stay calloc's, whose rows cost nothing until data reaches them.)
constexpr size_t kHugePage = 2 * 1024 * 1024;
void* zeroed(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  const size_t bytes = count * size;
  if (bytes < kHugePage) return std::calloc(count, size);
  void* p = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
  if (!p) return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);
  std::memset(p, 0, bytes);
  return p;
}

// The terms, in natural order, that libjpeg-turbo's inverse DCT of this size
// reads; none listed = all of them. Its 2 × 2 one is the reduced transform
// that takes the odd rows and columns as well as the first two.
struct TermsRead {
  int count = 0;
  std::array<unsigned char, DCTSIZE2> terms{};
};

TermsRead termsRead(int dctSize) {
  TermsRead read;
  if (dctSize == 1) {
    read.count = 1;
  } else if (dctSize == 2) {
    constexpr int kLines[] = {0, 1, 3, 5, 7};
    for (int row : kLines)
      for (int column : kLines)
        read.terms[size_t(read.count++)] = (unsigned char)(row * 8 + column);
  }
  return read;
}

// A 2 × 2 component's scans are all read, and a refinement scan reads
// whether each term of its band is zero so far: for the terms not kept that
// is all that is kept, a bit each. A DC-only component's scans over other
// terms are passed over, or change nothing its output reads.
bool marksOthers(int dctSize) {
  return dctSize == 2;
}

// Bit k set where term k of the block is not zero.
uint64_t nonzeroTerms(const JCOEF* block) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  uint64_t set = 0;
  for (int k = 0; k < DCTSIZE2; k += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k + 8));
    const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
    set |= uint64_t(uint16_t(~_mm_movemask_epi8(zeros))) << k;
  }
  return set;
#else
  uint64_t set = 0;
  for (int k = 0; k < DCTSIZE2; ++k) set |= uint64_t(block[k] != 0) << k;
  return set;
#endif
}

// Term k of the block 1 where bit k is set, else 0.
void expandTerms(uint64_t set, JCOEF* block) {
  for (int k = 0; k < DCTSIZE2; k += 8) {
    const unsigned bits = unsigned(set >> k) & 0xFF;
    for (int i = 0; i < 8; ++i) block[k + i] = JCOEF((bits >> i) & 1);
  }
}

// What zeroed() takes for that many bytes.
int64_t zeroedBytes(int64_t bytes) {
  return bytes < int64_t(kHugePage) ? bytes : roundUp(bytes, int64_t(kHugePage));
}

int64_t storedBytes(int64_t blocksPerRow, int64_t rows, int64_t windowRows, int dctSize) {
  const TermsRead read = termsRead(dctSize);
  const int64_t blocks = blocksPerRow * rows;
  if (read.count == 0) return blocks * int64_t(sizeof(JBLOCK));
  return zeroedBytes(blocks * read.count * int64_t(sizeof(JCOEF))) +
         (marksOthers(dctSize) ? zeroedBytes(blocks * int64_t(sizeof(uint64_t))) : 0) +
         blocksPerRow * windowRows * int64_t(sizeof(JBLOCK));
}

}  // namespace

// One component's array. When it keeps only some terms, the blocks libjpeg
// works on are a window of rows whose kept terms are copied in on access and
// back out on the next; the other terms are never read by the output.
struct JpegCoefficients::Array {
  JDIMENSION blocksPerRow = 0;
  JDIMENSION rows = 0;
  JDIMENSION maxAccess = 0;
  JDIMENSION rowsPerGroup = 1;  // the component's vertical sampling factor
  int dctSize = DCTSIZE;
  TermsRead read;
  bool marks = false;
  uint64_t othersMask = 0;                           // the terms not kept
  std::unique_ptr<JBLOCK[], FreeDeleter> blocks;     // every row, or the window
  std::unique_ptr<JCOEF[], FreeDeleter> kept;        // read.count terms per block
  std::unique_ptr<uint64_t[], FreeDeleter> nonzero;  // marks: other terms not zero
  std::vector<JBLOCKROW> rowPointers;
  JDIMENSION windowStart = 0;
  JDIMENSION windowRows = 0;
  bool windowWritable = false;

  bool whole() const { return read.count == 0; }

  bool allocate() {
    read = termsRead(dctSize);
    marks = marksOthers(dctSize);
    othersMask = ~uint64_t(0);
    for (int i = 0; i < read.count; ++i) othersMask &= ~(uint64_t(1) << read.terms[size_t(i)]);
    const size_t blocksHeld = whole() ? rows : maxAccess;
    const size_t count = size_t(rows) * blocksPerRow;
    blocks.reset(static_cast<JBLOCK*>(std::calloc(blocksHeld * blocksPerRow, sizeof(JBLOCK))));
    if (!blocks) return false;
    if (!whole()) {
      kept.reset(static_cast<JCOEF*>(zeroed(count * size_t(read.count), sizeof(JCOEF))));
      if (!kept) return false;
    }
    if (marks) {
      nonzero.reset(static_cast<uint64_t*>(zeroed(count, sizeof(uint64_t))));
      if (!nonzero) return false;
    }
    try {
      rowPointers.resize(blocksHeld);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (size_t r = 0; r < blocksHeld; ++r) rowPointers[r] = blocks.get() + r * blocksPerRow;
    return true;
  }

  void storeWindow() {
    if (!windowWritable) return;
    const size_t n = size_t(read.count);
    for (JDIMENSION r = 0; r < windowRows; ++r) {
      const size_t first = size_t(windowStart + r) * blocksPerRow;
      const JBLOCKROW row = rowPointers[r];
      for (JDIMENSION b = 0; b < blocksPerRow; ++b) {
        JCOEF* out = kept.get() + (first + b) * n;
        const JCOEF* block = row[b];
        for (size_t i = 0; i < n; ++i) out[i] = block[read.terms[i]];
        if (marks) nonzero[first + b] = nonzeroTerms(block) & othersMask;
      }
    }
  }

  void loadWindow(JDIMENSION start, JDIMENSION count, bool writable) {
    const size_t n = size_t(read.count);
    for (JDIMENSION r = 0; r < count; ++r) {
      const size_t first = size_t(start + r) * blocksPerRow;
      const JBLOCKROW row = rowPointers[r];
      for (JDIMENSION b = 0; b < blocksPerRow; ++b) {
        JCOEF* block = row[b];
        // Any value that is not zero serves: a refinement keeps it so. The
        // output reads the kept terms alone.
        if (marks && writable) expandTerms(nonzero[first + b], block);
        const JCOEF* in = kept.get() + (first + b) * n;
        for (size_t i = 0; i < n; ++i) block[read.terms[i]] = in[i];
      }
    }
    windowStart = start;
    windowRows = count;
    windowWritable = writable;
  }
};

JpegCoefficients::JpegCoefficients() = default;
JpegCoefficients::~JpegCoefficients() = default;

void JpegCoefficients::install(j_decompress_ptr cinfo) {
  cinfo->client_data = this;
  realizeOthers_ = cinfo->mem->realize_virt_arrays;
  cinfo->mem->request_virt_barray = request;
  cinfo->mem->realize_virt_arrays = realize;
  cinfo->mem->access_virt_barray = access;
}

int64_t JpegCoefficients::bytesFor(int64_t blocksPerRow, int64_t rows, int vSampling, int dctSize) {
  return storedBytes(blocksPerRow, rows, kMostRowsAccessed * vSampling, dctSize);
}

JpegCoefficients& JpegCoefficients::of(j_common_ptr cinfo) {
  return *static_cast<JpegCoefficients*>(cinfo->client_data);
}

jvirt_barray_ptr JpegCoefficients::request(j_common_ptr common, int pool, boolean,
                                           JDIMENSION blocksPerRow, JDIMENSION rows,
                                           JDIMENSION maxAccess) {
  if (pool != JPOOL_IMAGE) ERREXIT1(common, JERR_BAD_POOL_ID, pool);
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  // The components of this size: libjpeg asks for one array per component,
  // padded to whole sampling units. The array keeps what the largest inverse
  // DCT among them reads.
  int dctSize = 0;
  int rowsPerGroup = 1;
  for (int c = 0; c < cinfo->num_components; ++c) {
    const jpeg_component_info& component = cinfo->comp_info[c];
    if (roundUp(component.width_in_blocks, component.h_samp_factor) != blocksPerRow ||
        roundUp(component.height_in_blocks, component.v_samp_factor) != rows)
      continue;
    dctSize = std::max(dctSize, component.DCT_scaled_size);
    rowsPerGroup = std::max(rowsPerGroup, component.v_samp_factor);
  }
  Array* array = nullptr;
  try {
    auto made = std::make_unique<Array>();
    made->blocksPerRow = blocksPerRow;
    made->rows = rows;
    made->maxAccess = maxAccess;
    made->rowsPerGroup = JDIMENSION(rowsPerGroup);
    made->dctSize = dctSize > 0 ? dctSize : DCTSIZE;
    of(common).arrays_.push_back(std::move(made));
    array = of(common).arrays_.back().get();
  } catch (const std::bad_alloc&) {
  }
  if (!array) ERREXIT(common, JERR_OUT_OF_MEMORY);
  return reinterpret_cast<jvirt_barray_ptr>(array);
}

void JpegCoefficients::realize(j_common_ptr common) {
  JpegCoefficients& self = of(common);
  self.realizeOthers_(common);
  int64_t total = 0;
  for (const auto& array : self.arrays_)
    total += storedBytes(array->blocksPerRow, array->rows, array->maxAccess, array->dctSize);
  if (total > common->mem->max_memory_to_use) ERREXIT(common, JERR_OUT_OF_MEMORY);
  for (const auto& array : self.arrays_)
    if (!array->allocate()) ERREXIT(common, JERR_OUT_OF_MEMORY);
}

JBLOCKARRAY JpegCoefficients::access(j_common_ptr common, jvirt_barray_ptr handle, JDIMENSION start,
                                     JDIMENSION count, boolean writable) {
  Array& array = *reinterpret_cast<Array*>(handle);
  if (int64_t(start) + count > array.rows || count > array.maxAccess || !array.blocks)
    ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);
  if (array.whole()) return array.rowPointers.data() + start;
  // Block smoothing reads a row group past the rows it asks for on its
  // second row, which the whole array has: the window holds them too.
  JDIMENSION loaded = count;
  if (!writable && count > array.rowsPerGroup)
    loaded = std::min(array.maxAccess, array.rows - start);
  array.storeWindow();
  array.loadWindow(start, loaded, writable);
  return array.rowPointers.data();
}

}  // namespace yyf
