/*
 * Answers questions about printers by asking libcups over its default connection on each call. The
 * name list and the default printer come from a walk over all destinations; port and refusal look
 * up one destination by name and read its options, and a refusal may need a further IPP request
 * for the printer's message. Small owner classes free what libcups allocates, so text is copied
 * into a QString before its owner goes.
 */
#include "platform/printing/printing_services.h"

#include <cups/cups.h>

#include <QByteArray>

namespace yyf {

namespace {

// The destinations as libcups gives them, freed on every path.
class Destinations {
 public:
  Destinations() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  cups_dest_t* begin() const { return dests_; }
  cups_dest_t* end() const { return dests_ + count_; }

 private:
  // Must stay declared before count_: members initialise in this order, and count_'s initialiser
  // fills dests_, which a later nullptr would wipe out.
  cups_dest_t* dests_ = nullptr;
  int count_;
};

// "name/instance" names an instance the way lpoptions and Qt do.
QString fullName(const cups_dest_t& dest) {
  QString name = QString::fromLocal8Bit(dest.name);
  if (dest.instance) name += u'/' + QString::fromLocal8Bit(dest.instance);
  return name;
}

// A name split into the printer and its instance (empty for none).
struct SplitName {
  explicit SplitName(const QString& name) {
    const QByteArray full = name.toLocal8Bit();
    // Splits at the first slash: "office/draft" becomes printer "office" and instance "draft".
    const qsizetype slash = full.indexOf('/');
    printer = slash < 0 ? full : full.left(slash);
    instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
  }
  const char* instanceOrNull() const { return instance.isEmpty() ? nullptr : instance.constData(); }

  QByteArray printer;
  QByteArray instance;
};

// One destination as the scheduler describes it now, freed with this object.
class NamedDest {
 public:
  explicit NamedDest(const QString& name) {
    const SplitName split(name);
    dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, split.printer.constData(), split.instanceOrNull());
  }
  ~NamedDest() {
    if (dest_) cupsFreeDests(1, dest_);
  }
  NamedDest(const NamedDest&) = delete;
  NamedDest& operator=(const NamedDest&) = delete;

  explicit operator bool() const { return dest_ != nullptr; }
  const char* option(const char* key) const {
    return cupsGetOption(key, dest_->num_options, dest_->options);
  }

 private:
  cups_dest_t* dest_ = nullptr;
};

QString namedDestOption(const QString& name, const char* option) {
  if (name.isEmpty()) return {};
  const NamedDest dest(name);
  // The value points into dest's options, so it is converted while dest still lives.
  const char* value = dest ? dest.option(option) : nullptr;
  return value ? QString::fromLocal8Bit(value) : QString();
}

// The scheduler's own words on the printer's state ("Rejecting Jobs", or what its administrator
// gave as the reason).
QString stateMessage(const char* printerUri) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-state-message");
  // cupsDoRequest() frees the request itself, so only the response is deleted here. A failed
  // request may give a null response, which leaves the message empty.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QString message;
  if (ipp_attribute_t* attribute =
          ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
    message = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
  ippDelete(response);
  return message;
}

}  // namespace

QStringList PrintingServices::printerNames() const {
  QStringList names;
  // The temporary list lives until the loop ends, so dest stays valid throughout.
  for (const cups_dest_t& dest : Destinations())
    if (!dest.instance) names << QString::fromLocal8Bit(dest.name);
  return names;
}

QString PrintingServices::defaultPrinter() const {
  for (const cups_dest_t& dest : Destinations())
    if (dest.is_default) return fullName(dest);
  return {};
}

QString PrintingServices::printerPort(const QString& name) const {
  const QString device = namedDestOption(name, "device-uri");
  return device.isEmpty() ? namedDestOption(name, "printer-uri-supported") : device;
}

bool PrintingServices::acceptsJobs(const QString& name) const {
  return refusal(name).isEmpty();
}

QString PrintingServices::refusal(const QString& name) const {
  const NamedDest dest(name);
  // Both failure paths fall back to a fixed text, because an empty result means that jobs are
  // accepted. PrinterObject::finishDocument() also calls this just to renew libcups's last status,
  // so the lookup must stay a real request.
  if (!dest) {
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    return reason.isEmpty() ? QStringLiteral("找不到这台打印机") : reason;
  }
  const char* accepting = dest.option("printer-is-accepting-jobs");
  // Only an explicit "false" refuses; a destination without this option counts as accepting.
  if (!accepting || qstrcmp(accepting, "false") != 0) return {};
  const char* uri = dest.option("printer-uri-supported");
  const QString reason = uri ? stateMessage(uri) : QString();
  return reason.isEmpty() ? QStringLiteral("不接受新作业") : reason;
}

}  // namespace yyf
