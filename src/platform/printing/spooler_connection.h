#pragma once

#include <QByteArray>

#include <cups/cups.h>

namespace yyf {

// The spooler libcups points this thread at; libcups keeps it per thread, so work on another
// thread takes it along.
struct SpoolerAddress {
  QByteArray server = cupsServer();
  int port = ippPort();
  http_encryption_t encryption = cupsEncryption();

  // A connection of its own, giving up after timeoutMs; nullptr when the spooler does not answer.
  http_t* connect(int timeoutMs) const {
    http_t* http = httpConnect2(server.constData(), port, nullptr, AF_UNSPEC, encryption, 1,
                                timeoutMs, nullptr);
    if (http) httpSetTimeout(http, timeoutMs / 1000.0, nullptr, nullptr);
    return http;
  }
};

}  // namespace yyf
