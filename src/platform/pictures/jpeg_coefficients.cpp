#include "platform/pictures/jpeg_coefficients.h"

#include <cstdlib>
#include <new>

#include <jerror.h>

namespace yyf {

namespace {

// libjpeg asks for this many block rows per component row at once, at most:
// five for the block smoothing of a progressive picture.
constexpr int64_t kMostRowsAccessed = 5;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

int64_t roundUp(int64_t value, int64_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

int64_t storedBytes(int64_t blocksPerRow, int64_t rows, int64_t windowRows, bool dcOnly) {
  if (!dcOnly) return blocksPerRow * rows * int64_t(sizeof(JBLOCK));
  return blocksPerRow * rows * int64_t(sizeof(JCOEF)) +
         blocksPerRow * windowRows * int64_t(sizeof(JBLOCK));
}

}  // namespace

// One component's array. With dcOnly the blocks libjpeg works on are a
// window of rows whose DC terms are copied in on access and back out on the
// next; their other terms are never read (the output does not use them).
struct JpegCoefficients::Array {
  JDIMENSION blocksPerRow = 0;
  JDIMENSION rows = 0;
  JDIMENSION maxAccess = 0;
  bool dcOnly = false;
  std::unique_ptr<JBLOCK[], FreeDeleter> blocks;  // every row, or the window
  std::unique_ptr<JCOEF[], FreeDeleter> dc;       // dcOnly: a term per block
  std::vector<JBLOCKROW> rowPointers;
  JDIMENSION windowStart = 0;
  JDIMENSION windowRows = 0;
  bool windowWritable = false;

  // Zeroed pages straight from the system: rows never reached cost nothing.
  bool allocate() {
    const size_t held = dcOnly ? maxAccess : rows;
    blocks.reset(static_cast<JBLOCK*>(std::calloc(held * blocksPerRow, sizeof(JBLOCK))));
    if (dcOnly)
      dc.reset(static_cast<JCOEF*>(std::calloc(size_t(rows) * blocksPerRow, sizeof(JCOEF))));
    if (!blocks || (dcOnly && !dc)) return false;
    try {
      rowPointers.resize(held);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (size_t r = 0; r < held; ++r) rowPointers[r] = blocks.get() + r * blocksPerRow;
    return true;
  }

  void storeWindow() {
    if (!windowWritable) return;
    for (JDIMENSION r = 0; r < windowRows; ++r) {
      JCOEF* out = dc.get() + size_t(windowStart + r) * blocksPerRow;
      const JBLOCKROW row = rowPointers[r];
      for (JDIMENSION b = 0; b < blocksPerRow; ++b) out[b] = row[b][0];
    }
  }

  void loadWindow(JDIMENSION start, JDIMENSION count, bool writable) {
    for (JDIMENSION r = 0; r < count; ++r) {
      const JCOEF* in = dc.get() + size_t(start + r) * blocksPerRow;
      const JBLOCKROW row = rowPointers[r];
      for (JDIMENSION b = 0; b < blocksPerRow; ++b) row[b][0] = in[b];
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

int64_t JpegCoefficients::bytesFor(int64_t blocksPerRow, int64_t rows, int vSampling, bool dcOnly) {
  return storedBytes(blocksPerRow, rows, kMostRowsAccessed * vSampling, dcOnly);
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
  // padded to whole sampling units. Compact only when all of them read DC
  // terms alone.
  bool dcOnly = false;
  bool other = false;
  for (int c = 0; c < cinfo->num_components; ++c) {
    const jpeg_component_info& component = cinfo->comp_info[c];
    if (roundUp(component.width_in_blocks, component.h_samp_factor) != blocksPerRow ||
        roundUp(component.height_in_blocks, component.v_samp_factor) != rows)
      continue;
    (readsDcOnly(component) ? dcOnly : other) = true;
  }
  Array* array = nullptr;
  try {
    auto made = std::make_unique<Array>();
    made->blocksPerRow = blocksPerRow;
    made->rows = rows;
    made->maxAccess = maxAccess;
    made->dcOnly = dcOnly && !other;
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
    total += storedBytes(array->blocksPerRow, array->rows, array->maxAccess, array->dcOnly);
  if (total > common->mem->max_memory_to_use) ERREXIT(common, JERR_OUT_OF_MEMORY);
  for (const auto& array : self.arrays_)
    if (!array->allocate()) ERREXIT(common, JERR_OUT_OF_MEMORY);
}

JBLOCKARRAY JpegCoefficients::access(j_common_ptr common, jvirt_barray_ptr handle, JDIMENSION start,
                                     JDIMENSION count, boolean writable) {
  Array& array = *reinterpret_cast<Array*>(handle);
  if (int64_t(start) + count > array.rows || count > array.maxAccess || !array.blocks)
    ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);
  if (!array.dcOnly) return array.rowPointers.data() + start;
  array.storeWindow();
  array.loadWindow(start, count, writable);
  return array.rowPointers.data();
}

}  // namespace yyf
