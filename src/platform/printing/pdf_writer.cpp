/*
 * Builds a PDF in one forward pass, counting the bytes that leave so that the closing
 * cross-reference table can say where each object starts. qpdf hands out object numbers and
 * formats values, but its document is not written out; the text goes through put and writeStream
 * to the output. Drawing calls send image data at once and gather page operators in memory until
 * endPage writes them. The order is begin, then drawing and page calls, then finish. A failed
 * write sets failed_, and later calls return false because of it.
 */
#include "platform/printing/pdf_writer.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFMatrix.hh>

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <exception>

namespace yyf {

namespace {

// Counts what passes and hands it to the output; a failed write stops the document, which
// qpdf's pipelines learn by an exception.
class OutputPipeline : public Pipeline {
 public:
  OutputPipeline(PdfOutput& output, long long& offset)
      : Pipeline("document", nullptr), output_(output), offset_(offset) {}

  // The offset moves only after a successful write, as object positions and stream lengths are
  // computed from it.
  void write(unsigned char const* data, size_t length) override {
    if (length == 0) return;
    if (!output_.write(reinterpret_cast<const char*>(data), length)) throw Failed();
    offset_ += static_cast<long long>(length);
  }
  // Pl_Flate passes its finish on to the next pipeline; it does nothing here because more objects
  // follow the stream.
  void finish() override {}

  struct Failed : std::exception {};

 private:
  PdfOutput& output_;
  long long& offset_;
};

QPDFObjectHandle name(const char* value) {
  return QPDFObjectHandle::newName(value);
}

QPDFObjectHandle number(long long value) {
  return QPDFObjectHandle::newInteger(value);
}

// A number as content streams write it: fixed point, as short as it stays exact to 0.0001.
std::string decimal(double value) {
  // Values that would round to zero become a plain 0, which avoids "-0.0000". 12.5 goes from
  // "12.5000" to "12.5", and 3 from "3.0000" through "3." to "3".
  QByteArray text = QByteArray::number(std::abs(value) < 5e-5 ? 0.0 : value, 'f', 4);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text.toStdString();
}

// Pictures drawn on white paper: what is transparent shows the sheet.
QImage onWhite(const QImage& pixels) {
  if (!pixels.hasAlphaChannel()) return pixels.convertToFormat(QImage::Format_RGB32);
  QImage sheet(pixels.size(), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.drawImage(0, 0, pixels);
  return sheet;
}

}  // namespace

// The empty document already holds a catalog and a page tree, whose object numbers writePage and
// finish use.
PdfWriter::PdfWriter(PdfOutput& output) : output_(output) {
  pdf_.emptyPDF();
}

// An object number for what is written later. qpdf drops dictionary entries whose value is
// null, so the placeholder is not.
QPDFObjectHandle PdfWriter::reserve() {
  return pdf_.makeIndirectObject(QPDFObjectHandle::newInteger(0));
}

bool PdfWriter::put(const std::string& text) {
  if (failed_) return false;
  OutputPipeline pipe(output_, offset_);
  try {
    pipe.writeString(text);
  } catch (const OutputPipeline::Failed&) {
    failed_ = true;
  }
  return !failed_;
}

// Must run right before the object's first byte goes out. Numbers skipped on the way get -1: with
// one slot and object 5, slots 1 to 4 stay -1 until their objects are written.
void PdfWriter::startObject(QPDFObjectHandle ref) {
  const size_t id = size_t(ref.getObjectID());
  if (offsets_.size() <= id) offsets_.resize(id + 1, -1);
  offsets_[id] = offset_;
}

// The value must be a direct object: an indirect handle unparses as a reference such as "5 0 R",
// not as its content.
bool PdfWriter::writeObject(QPDFObjectHandle ref, QPDFObjectHandle value) {
  if (failed_) return false;
  startObject(ref);
  return put(std::to_string(ref.getObjectID()) + " 0 obj\n" + value.unparse() + "\nendobj\n");
}

// The stream's length is an object of its own, written after the data, so the data goes out as
// it is made.
template <typename Produce>
bool PdfWriter::writeStream(QPDFObjectHandle ref, QPDFObjectHandle dict, bool deflate,
                            Produce&& produce) {
  if (failed_) return false;
  // Reserved first, since the dictionary that names it goes out before the length is known.
  QPDFObjectHandle length = reserve();
  dict.replaceKey("/Length", length);
  if (deflate) dict.replaceKey("/Filter", name("/FlateDecode"));
  startObject(ref);
  if (!put(std::to_string(ref.getObjectID()) + " 0 obj\n" + dict.unparse() + "\nstream\n"))
    return false;
  // Taken after the "stream" line, so the length covers the data alone: from 1000 to 1480 it is
  // 480, counted after compression.
  const long long start = offset_;
  OutputPipeline pipe(output_, offset_);
  try {
    if (deflate) {
      Pl_Flate flate("deflate", &pipe, Pl_Flate::a_deflate);
      produce(flate);
      // Pushes out what the compressor still holds; without it the data would be cut short and the
      // length too small.
      flate.finish();
    } else {
      produce(pipe);
    }
  } catch (const OutputPipeline::Failed&) {
    failed_ = true;
    return false;
  }
  const long long bytes = offset_ - start;
  return put("\nendstream\nendobj\n") && writeObject(length, number(bytes));
}

bool PdfWriter::begin() {
  // Slot 0 belongs to object 0, which heads the free list. This resets the table, so begin must
  // come before any object is written.
  offsets_.assign(1, -1);
  // The second line's bytes above 127 tell transports that the file is binary.
  return put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

QPDFObjectHandle PdfWriter::colourSpace(const QByteArray& profile, int components) {
  const char* device = components == 1 ? "/DeviceGray" : "/DeviceRGB";
  if (profile.isEmpty()) return name(device);
  // Keyed by the profile's bytes, so pictures with equal profiles share one stream in the
  // document.
  auto known = profiles_.find(profile);
  if (known == profiles_.end()) {
    const QPDFObjectHandle ref = reserve();
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/N", number(components));
    dict.replaceKey("/Alternate", name(device));
    writeStream(ref, dict, true, [&](Pipeline& out) {
      out.write(reinterpret_cast<const unsigned char*>(profile.constData()),
                size_t(profile.size()));
    });
    known = profiles_.emplace(profile, ref).first;
  }
  QPDFObjectHandle space = QPDFObjectHandle::newArray();
  space.appendItem(name("/ICCBased"));
  space.appendItem(known->second);
  return space;
}

QPDFObjectHandle PdfWriter::embed(const PdfImage& image) {
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", name("/XObject"));
  dict.replaceKey("/Subtype", name("/Image"));
  dict.replaceKey("/BitsPerComponent", number(8));
  if (!image.jpeg.isEmpty()) {
    const JpegStream& stream = image.stream;
    dict.replaceKey("/Width", number(stream.width));
    dict.replaceKey("/Height", number(stream.height));
    // colourSpace may write a profile stream of its own, so it has to run before this image's
    // object is started; objects cannot nest in the file.
    dict.replaceKey("/ColorSpace", colourSpace(image.iccProfile, stream.components));
    dict.replaceKey("/Filter", name("/DCTDecode"));
    const QPDFObjectHandle ref = reserve();
    // The JPEG pieces go out uncompressed by Flate, as DCTDecode already describes their coding.
    // Their lengths together make the stream's length.
    writeStream(ref, dict, false, [&](Pipeline& out) {
      for (const JpegStream::Piece& piece : stream.pieces)
        out.write(reinterpret_cast<const unsigned char*>(image.jpeg.constData() + piece.offset),
                  size_t(piece.length));
    });
    return ref;
  }

  // Grey pictures keep one byte a pixel; every other format is flattened to RGB32 and written as
  // three.
  const bool grey = image.pixels.format() == QImage::Format_Grayscale8;
  const QImage pixels = grey ? image.pixels : onWhite(image.pixels);
  const int components = grey ? 1 : 3;
  dict.replaceKey("/Width", number(pixels.width()));
  dict.replaceKey("/Height", number(pixels.height()));
  dict.replaceKey("/ColorSpace", colourSpace(image.iccProfile, components));
  const QPDFObjectHandle ref = reserve();
  // One row at a time, without the padding Qt adds to align scan lines to 4 bytes: a grey row 5
  // pixels wide takes 8 bytes in memory and 5 here.
  writeStream(ref, dict, true, [&](Pipeline& out) {
    std::vector<unsigned char> row(size_t(pixels.width()) * size_t(components));
    for (int y = 0; y < pixels.height(); ++y) {
      if (grey) {
        out.write(pixels.constScanLine(y), row.size());
        continue;
      }
      const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
      for (int x = 0; x < pixels.width(); ++x) {
        row[size_t(x) * 3] = static_cast<unsigned char>(qRed(line[x]));
        row[size_t(x) * 3 + 1] = static_cast<unsigned char>(qGreen(line[x]));
        row[size_t(x) * 3 + 2] = static_cast<unsigned char>(qBlue(line[x]));
      }
      out.write(row.data(), row.size());
    }
  });
  return ref;
}

bool PdfWriter::drawImage(const PdfImage& image, const QTransform& m) {
  return drawImage(image, QList<PdfImageUse>{{m, QRectF()}});
}

bool PdfWriter::drawImage(const PdfImage& image, const QList<PdfImageUse>& uses) {
  if (failed_) return false;
  // Nothing to draw is a success, and the page stays as it was.
  if ((image.jpeg.isEmpty() && image.pixels.isNull()) || uses.isEmpty()) return true;
  const QPDFObjectHandle ref = embed(image);
  // embed returns a reference even when its writes failed, so the flag is what tells.
  if (failed_) return false;
  if (!xobjects_.isInitialized()) xobjects_ = QPDFObjectHandle::newDictionary();
  // Names count from /Im1 on each page, and the page's own resources resolve them.
  const std::string key = "/Im" + std::to_string(++images_);
  xobjects_.replaceKey(key, ref);
  for (const PdfImageUse& use : uses) {
    const QTransform& m = use.placement;
    content_ += "q ";
    // The clip is in sheet points, so it must come before cm changes the coordinates. The q and Q
    // around each use keep its clip and matrix from the next one.
    if (!use.clip.isEmpty())
      content_ += decimal(use.clip.x()) + " " + decimal(use.clip.y()) + " " +
                  decimal(use.clip.width()) + " " + decimal(use.clip.height()) + " re W n ";
    // QTransform and PDF both multiply row vectors, so the six numbers go over in this order
    // without transposing.
    content_ += QPDFMatrix(m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()).unparse() + " cm " +
                key + " Do Q\n";
  }
  return true;
}

bool PdfWriter::drawLines(const QList<QLineF>& lines, double width, QColor colour) {
  if (failed_) return false;
  if (lines.isEmpty()) return true;
  // RG sets the stroke colour, and 0 J gives butt caps, so a line ends exactly at its points.
  content_ += "q " + decimal(colour.redF()) + " " + decimal(colour.greenF()) + " " +
              decimal(colour.blueF()) + " RG " + decimal(width) + " w 0 J\n";
  for (const QLineF& line : lines)
    content_ += decimal(line.x1()) + " " + decimal(line.y1()) + " m " + decimal(line.x2()) + " " +
                decimal(line.y2()) + " l S\n";
  content_ += "Q\n";
  return true;
}

bool PdfWriter::endPage(QSizeF sheet, int rotate) {
  if (failed_) return false;
  Page page{reserve(), QPDFObjectHandle::newDictionary(), sheet, rotate};
  if (xobjects_.isInitialized()) page.resources.replaceKey("/XObject", xobjects_);
  writeStream(page.contents, QPDFObjectHandle::newDictionary(), true,
              [&](Pipeline& out) { out.writeString(content_); });
  // The resources dictionary above still holds the old XObject handle, so the next page can start
  // afresh here.
  content_.clear();
  xobjects_ = QPDFObjectHandle();
  images_ = 0;
  if (!writePage(page)) return false;
  // Added only once the page object is written, in step with pageRefs_, so /Count in finish equals
  // the number of /Kids.
  pages_.push_back(std::move(page));
  return true;
}

bool PdfWriter::repeatPage(int n) {
  if (failed_ || n < 0 || n >= pages()) return false;
  // The new page object refers to the same contents and resources. With three pages closed, n may
  // be 0 to 2. Anything already drawn on the open page waits for the next endPage.
  const Page page = pages_[size_t(n)];
  if (!writePage(page)) return false;
  pages_.push_back(page);
  return true;
}

bool PdfWriter::writePage(const Page& page) {
  const QPDFObjectHandle ref = reserve();
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", name("/Page"));
  // A reference to the page tree, which finish writes later under this same number.
  dict.replaceKey("/Parent", pdf_.getRoot().getKey("/Pages"));
  dict.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                   0, 0, page.sheet.width(), page.sheet.height())));
  dict.replaceKey("/Resources", page.resources);
  dict.replaceKey("/Contents", page.contents);
  if (page.rotate != 0) dict.replaceKey("/Rotate", number(page.rotate));
  if (!writeObject(ref, dict)) return false;
  pageRefs_.push_back(ref);
  return true;
}

bool PdfWriter::finish(const QString& title) {
  if (failed_) return false;
  QPDFObjectHandle root = pdf_.getRoot();
  // The tree and the catalog are built anew as direct objects but written under the numbers qpdf
  // gave them, because the pages already name this one as /Parent.
  QPDFObjectHandle pagesRef = root.getKey("/Pages");
  QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
  tree.replaceKey("/Type", name("/Pages"));
  QPDFObjectHandle kids = QPDFObjectHandle::newArray();
  for (const QPDFObjectHandle& page : pageRefs_) kids.appendItem(page);
  tree.replaceKey("/Kids", kids);
  tree.replaceKey("/Count", number(pages()));
  QPDFObjectHandle catalog = QPDFObjectHandle::newDictionary();
  catalog.replaceKey("/Type", name("/Catalog"));
  catalog.replaceKey("/Pages", pagesRef);
  const QPDFObjectHandle infoRef = reserve();
  QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
  info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("印影坊2022"));
  if (!writeObject(pagesRef, tree) || !writeObject(root, catalog) || !writeObject(infoRef, info))
    return false;

  // Taken after the last object and before the table, since startxref must point at the word
  // "xref".
  const long long xref = offset_;
  std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n";
  char entry[32];
  // Each entry must be exactly 20 bytes, as readers find an object's entry by multiplying. The
  // header is 15 bytes long, so an object right after it reads "0000000015 00000 n". Numbers that
  // were reserved but not written are listed as free.
  for (size_t id = 0; id < offsets_.size(); ++id) {
    if (offsets_[id] < 0)
      std::snprintf(entry, sizeof entry, "%010d %05d f \n", 0, id == 0 ? 65535 : 0);
    else
      std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets_[id]);
    table += entry;
  }
  QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
  // The highest object number plus one, which is the table's length because slot 0 counts.
  trailer.replaceKey("/Size", number(static_cast<long long>(offsets_.size())));
  trailer.replaceKey("/Root", root);
  trailer.replaceKey("/Info", infoRef);
  return put(table + "trailer\n" + trailer.unparse() + "\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n");
}

}  // namespace yyf
