#pragma once
// The board's health and figures for its operator, on an address of their own (loopback unless
// told otherwise), over plain HTTP: GET /healthz is 200 while the store answers and 503 when it
// does not; GET /metrics is the Prometheus text of server/metrics.h. One thread serves it, apart
// from the event loops, so the figures still come while the board is busy.
#include <memory>
#include <string>

#include "server/service.h"

namespace board {

class FiguresServer {
 public:
  // Binds at once; throws std::runtime_error when the address cannot be had.
  FiguresServer(Service& service, const std::string& host, int port);
  ~FiguresServer();
  FiguresServer(const FiguresServer&) = delete;
  FiguresServer& operator=(const FiguresServer&) = delete;

  int port() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace board
