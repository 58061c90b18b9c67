#include "server/board_server.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/service.h"
#include "server/session.h"

namespace board {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr int kListenBacklog = 4096;
// Full, or out of descriptors: the accept loop waits this long before it looks again.
constexpr auto kAcceptPause = std::chrono::milliseconds(20);

std::size_t threadCount(std::size_t asked) {
  if (asked > 0) return asked;
  return std::max(1u, std::thread::hardware_concurrency());
}

void checkOptions(const Options& o) {
  if (o.publicCode.empty() || o.privateCode.empty())
    throw std::runtime_error("both access codes must be set");
  if (o.publicCode == o.privateCode) {
    throw std::runtime_error("the public and the private access code must differ");
  }
  bool tls = !o.certFile.empty() || !o.keyFile.empty();
  if (tls && (o.certFile.empty() || o.keyFile.empty())) {
    throw std::runtime_error("HTTPS needs both a certificate and a key");
  }
  if (!tls && !isLoopback(o.host)) {
    throw std::runtime_error("plain HTTP is served on loopback only; give a certificate and a key");
  }
}

std::unique_ptr<asio::ssl::context> tlsContext(const Options& o) {
  if (o.certFile.empty()) return nullptr;
  auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                   asio::ssl::context::no_sslv3 | asio::ssl::context::single_dh_use);
  if (SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION) != 1) {
    throw std::runtime_error("TLS 1.2 unavailable");
  }
  boost::system::error_code ec;
  ctx->use_certificate_chain_file(o.certFile, ec);
  if (!ec) ctx->use_private_key_file(o.keyFile, asio::ssl::context::pem, ec);
  if (ec) throw std::runtime_error("cannot load the certificate or the key");
  return ctx;
}

Service* checkedService(const Options& options, std::unique_ptr<Store> store) {
  if (!store) throw std::runtime_error("no storage");
  checkOptions(options);
  try {
    return new Service(options, std::move(store));
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace

Service::Service(const Options& o, std::unique_ptr<Store> s)
    : options(o),
      store(std::move(s)),
      codes(o.publicCode, o.privateCode),
      rate(o.ratePerSecond, o.rateBurst),
      origins(o.allowedOrigins),
      log(o.log),
      listings(*store, log, o.listingCache),
      storage(std::max<std::size_t>(1, o.storageThreads)) {}

struct BoardServer::Parts {
  using Guard = asio::executor_work_guard<asio::io_context::executor_type>;

  Parts(Options options, std::unique_ptr<Store> store)
      : service(checkedService(options, std::move(store))), tls(tlsContext(options)) {
    for (std::size_t i = 0; i < threadCount(options.threads); ++i) {
      contexts.push_back(std::make_unique<asio::io_context>(1));
      guards.emplace_back(contexts.back()->get_executor());
    }
    acceptor = std::make_unique<tcp::acceptor>(*contexts.front());
    for (auto& c : contexts) pauses.push_back(std::make_unique<asio::steady_timer>(*c));
  }

  ~Parts() {
    stop();
    // Adds and deletes still under way finish; then nothing can reach a connection any more,
    // and the connections go with their event loops.
    service->storage.join();
    service->listings.stop();
    pauses.clear();
    acceptors.clear();
    acceptor.reset();
    guards.clear();
    contexts.clear();
  }

  // Every event loop accepts from the one listening socket, so a loop that is busy takes fewer
  // new connections and an idle one more, as they come.
  void accept(std::size_t loop) {
    if (service->connections.load(std::memory_order_relaxed) >= service->options.maxConnections) {
      return waitAndAccept(loop);
    }
    acceptors[loop]->async_accept([this, loop](boost::system::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || stopped) return;
      if (ec) return waitAndAccept(loop);
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      serveConnection(std::move(socket), *service, tls.get());
      accept(loop);
    });
  }

  void waitAndAccept(std::size_t loop) {
    pauses[loop]->expires_after(kAcceptPause);
    pauses[loop]->async_wait([this, loop](boost::system::error_code ec) {
      if (!ec && !stopped) accept(loop);
    });
  }

  void stop() {
    stopped = true;
    for (auto& c : contexts) c->stop();
  }

  std::unique_ptr<Service> service;
  std::unique_ptr<asio::ssl::context> tls;
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  std::vector<Guard> guards;
  std::unique_ptr<tcp::acceptor> acceptor;                // the listening socket
  std::vector<std::unique_ptr<tcp::acceptor>> acceptors;  // one handle on it per event loop
  std::vector<std::unique_ptr<asio::steady_timer>> pauses;
  int port = 0;
  std::atomic<bool> stopped{false};
  std::atomic<bool> running{false};
};

bool isLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

BoardServer::BoardServer(Options options, std::unique_ptr<Store> store)
    : parts_(std::make_unique<Parts>(std::move(options), std::move(store))) {}

BoardServer::~BoardServer() = default;

bool BoardServer::secure() const {
  return parts_->tls != nullptr;
}

int BoardServer::port() const {
  return parts_->port;
}

void BoardServer::bind() {
  const Options& o = parts_->service->options;
  boost::system::error_code ec;
  std::string host = o.host == "localhost" ? "127.0.0.1" : o.host;
  auto address = asio::ip::make_address(host, ec);
  if (ec) throw std::runtime_error("cannot listen on " + o.host + ": not an address");
  tcp::endpoint endpoint(address, static_cast<unsigned short>(o.port));
  auto& a = *parts_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(kListenBacklog, ec);
  if (ec) throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  parts_->port = a.local_endpoint().port();
  for (auto& c : parts_->contexts) {
    int fd = ::dup(a.native_handle());
    if (fd < 0) throw std::runtime_error("cannot share the listening socket");
    parts_->acceptors.push_back(std::make_unique<tcp::acceptor>(*c, endpoint.protocol(), fd));
  }
  parts_->service->listings.start();
}

void BoardServer::run() {
  Parts& p = *parts_;
  p.running = true;
  for (std::size_t i = 0; i < p.contexts.size(); ++i) asio::post(*p.contexts[i], [&p, i] { p.accept(i); });
  auto loop = [&p](asio::io_context& ctx) {
    // A handler that throws (out of memory, say) costs its connection, not the loop.
    while (!p.stopped) {
      try {
        ctx.run();
        break;
      } catch (const std::exception& e) {
        p.service->log.failed("connection", e.what());
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < p.contexts.size(); ++i) threads.emplace_back(loop, std::ref(*p.contexts[i]));
  loop(*p.contexts.front());
  for (auto& t : threads) t.join();
  p.running = false;
}

bool BoardServer::running() const {
  return parts_->running;
}

void BoardServer::stop() {
  parts_->stop();
}

}  // namespace board
