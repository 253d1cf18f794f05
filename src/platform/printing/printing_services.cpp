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
  int count() const { return count_; }
  cups_dest_t* data() const { return dests_; }

 private:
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
    const qsizetype slash = full.indexOf('/');
    printer = slash < 0 ? full : full.left(slash);
    instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
  }
  const char* instanceOrNull() const { return instance.isEmpty() ? nullptr : instance.constData(); }

  QByteArray printer;
  QByteArray instance;
};

QString namedDestOption(const QString& name, const char* option) {
  if (name.isEmpty()) return {};
  const SplitName split(name);
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, split.printer.constData(), split.instanceOrNull());
  if (!dest) return {};
  const char* value = cupsGetOption(option, dest->num_options, dest->options);
  const QString result = value ? QString::fromLocal8Bit(value) : QString();
  cupsFreeDests(1, dest);
  return result;
}

}  // namespace

QStringList PrintingServices::printerNames() const {
  QStringList names;
  for (const cups_dest_t& dest : Destinations())
    if (!dest.instance) names << QString::fromLocal8Bit(dest.name);
  return names;
}

QString PrintingServices::defaultPrinter() const {
  for (const cups_dest_t& dest : Destinations())
    if (dest.is_default) return fullName(dest);
  return {};
}

bool PrintingServices::setDefaultPrinter(const QString& name) {
  Destinations dests;
  if (dests.count() == 0) return false;
  cups_dest_t* chosen = nullptr;
  if (!name.isEmpty()) {
    const SplitName split(name);
    chosen =
        cupsGetDest(split.printer.constData(), split.instanceOrNull(), dests.count(), dests.data());
    if (!chosen) return false;
  }
  for (cups_dest_t& dest : dests) dest.is_default = &dest == chosen;
  return cupsSetDests2(CUPS_HTTP_DEFAULT, dests.count(), dests.data()) == 0;
}

QString PrintingServices::printerPort(const QString& name) const {
  const QString device = namedDestOption(name, "device-uri");
  return device.isEmpty() ? namedDestOption(name, "printer-uri-supported") : device;
}

bool PrintingServices::acceptsJobs(const QString& name) const {
  return namedDestOption(name, "printer-is-accepting-jobs") == QLatin1String("true");
}

}  // namespace yyf
