/*
 * Owns the event loops, the listening socket and the Service that all connections share.
 * Construction checks the options, loads the certificate and makes one event loop per thread;
 * bind() then opens the socket, gives each loop its own handle on it, and starts the listings and
 * the figures. run() sets each loop accepting and lends the calling thread to the first one.
 * Accepted sockets go to serveConnection, and the shared connection count decides when accepting
 * pauses and when memory is trimmed. stop() ends the loops, which lets run() return.
 */
#include "server/board_server.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/figures_server.h"
#include "server/service.h"
#include "server/session.h"

namespace board {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr int kListenBacklog = 4096;
// Full, or out of descriptors: the accept loop waits this long before it looks again.
constexpr auto kAcceptPause = std::chrono::milliseconds(20);
// How often the server looks whether many connections have gone since it last handed freed
// memory back to the system (the allocator keeps it otherwise), and how many that takes.
constexpr auto kTrimInterval = std::chrono::seconds(5);
constexpr std::size_t kTrimAfter = 500;

// hardware_concurrency() may report 0 when it cannot tell; at least one loop must exist, because
// the acceptor and the trim timer are built on the first.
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
  if (o.proofBits < 0 || o.proofBits > 32) throw std::runtime_error("the proof of work takes 0 to 32 bits");
  // Either file alone counts as asking for HTTPS, so a forgotten key or certificate is an error
  // and never a fall back to plain HTTP.
  bool tls = !o.certFile.empty() || !o.keyFile.empty();
  if (tls && (o.certFile.empty() || o.keyFile.empty())) {
    throw std::runtime_error("HTTPS needs both a certificate and a key");
  }
  if (!tls && !isLoopback(o.host)) {
    throw std::runtime_error("plain HTTP is served on loopback only; give a certificate and a key");
  }
}

// Null means plain HTTP. Looking at the certificate alone is enough because checkOptions has
// already insisted on both files or neither.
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
  // The key is loaded only if the certificate was, so the first error is not overwritten by a
  // later success.
  if (!ec) ctx->use_private_key_file(o.keyFile, asio::ssl::context::pem, ec);
  if (ec) throw std::runtime_error("cannot load the certificate or the key");
  // A connection between requests keeps no record buffers, and the session cache stays small:
  // memory follows the connections at work, not the ones merely open.
  SSL_CTX_set_mode(ctx->native_handle(), SSL_MODE_RELEASE_BUFFERS);
  SSL_CTX_sess_set_cache_size(ctx->native_handle(), 1024);
  return ctx;
}

// The caller takes ownership of the returned Service. Options are checked before it is built, and
// an invalid_argument from its members, such as a malformed allowed origin, is turned into the
// runtime_error that BoardServer promises.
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

// Once `s` is moved from it is null, so the later initialisers read the member `store`, which must
// therefore be declared before `proofs` and `listings`. The hourly allowance of new keys becomes a
// rate per second: 60 an hour is about 0.0167, with 60 as the second argument. That argument is
// never under 1, so 0.5 an hour still passes 1.
Service::Service(const Options& o, std::unique_ptr<Store> s)
    : options(o),
      store(std::move(s)),
      codes(o.publicCode, o.privateCode),
      rate(o.ratePerSecond, o.rateBurst),
      newKeys(o.newKeysPerHour / 3600.0, std::max(1.0, o.newKeysPerHour)),
      origins(o.allowedOrigins),
      log(o.log),
      proofs(store->secret(), o.proofBits),
      listings(*store, log, o.listingCache, metrics, [this] { return now(); }),
      storage(std::max<std::size_t>(1, o.storageThreads)) {}

long long Service::now() const {
  if (options.clock) return options.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Cuts an IPv6 address to its first 64 bits: 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::/64. IPv4
// and unreadable text come back unchanged. So do IPv4-mapped addresses, whose first 64 bits are
// all zero and would otherwise fall into one block together.
std::string addressBlock(const std::string& address) {
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1 || IN6_IS_ADDR_V4MAPPED(&v6)) return address;
  char text[INET6_ADDRSTRLEN] = {};
  std::memset(v6.s6_addr + 8, 0, 8);
  inet_ntop(AF_INET6, &v6, text, sizeof text);
  return std::string(text) + "/64";
}

// Everything the server holds. `service` is declared before `tls` so that the options are checked
// before the certificate is loaded, and it is still alive while the destructor's body takes the
// rest apart.
struct BoardServer::Parts {
  using Guard = asio::executor_work_guard<asio::io_context::executor_type>;

  Parts(Options options, std::unique_ptr<Store> store)
      : service(checkedService(options, std::move(store))), tls(tlsContext(options)) {
    for (std::size_t i = 0; i < threadCount(options.threads); ++i) {
      contexts.push_back(std::make_unique<asio::io_context>(1));
      // The guard keeps run() from returning when a loop has nothing to do for the moment.
      guards.emplace_back(contexts.back()->get_executor());
    }
    acceptor = std::make_unique<tcp::acceptor>(*contexts.front());
    for (auto& c : contexts) pauses.push_back(std::make_unique<asio::steady_timer>(*c));
    trimTimer = std::make_unique<asio::steady_timer>(*contexts.front());
  }

  // A flood of connections leaves the allocator holding their memory when they are gone.
  void trimLater() {
    trimTimer->expires_after(kTrimInterval);
    trimTimer->async_wait([this](boost::system::error_code ec) {
      if (ec || stopped) return;
      std::size_t now = service->connections.load(std::memory_order_relaxed);
      // With a peak of 2000, a drop to 1500 trims and makes 1500 the new peak; at 1600 nothing
      // happens yet.
      if (now + kTrimAfter <= peakSinceTrim) {
        malloc_trim(0);
        peakSinceTrim = now;
      }
      if (now > peakSinceTrim) peakSinceTrim = now;
      trimLater();
    });
  }

  ~Parts() {
    stop();
    // Adds and deletes still under way finish; then nothing can reach a connection any more,
    // and the connections go with their event loops.
    service->storage.join();
    service->listings.stop();
    figures.reset();
    // Timers, acceptors and guards refer to their event loops, so they go before `contexts`.
    trimTimer.reset();
    pauses.clear();
    acceptors.clear();
    acceptor.reset();
    guards.clear();
    contexts.clear();
  }

  // Every event loop accepts from the one listening socket, so a loop that is busy takes fewer
  // new connections and an idle one more, as they come.
  void accept(std::size_t loop) {
    // At the limit the loop leaves new connections in the system's listen queue and looks again
    // after the pause.
    if (service->connections.load(std::memory_order_relaxed) >= service->options.maxConnections) {
      return waitAndAccept(loop);
    }
    acceptors[loop]->async_accept([this, loop](boost::system::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || stopped) return;
      // An error such as running out of descriptors would come back at once; the pause keeps the
      // loop from spinning on it.
      if (ec) return waitAndAccept(loop);
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      serveConnection(std::move(socket), *service, tls.get());
      std::size_t open = service->connections.load(std::memory_order_relaxed);
      if (open > peakSinceTrim) peakSinceTrim = open;
      accept(loop);
    });
  }

  void waitAndAccept(std::size_t loop) {
    pauses[loop]->expires_after(kAcceptPause);
    pauses[loop]->async_wait([this, loop](boost::system::error_code ec) {
      if (!ec && !stopped) accept(loop);
    });
  }

  // The flag is never cleared and the loops are never restarted, so a stopped server cannot run
  // again, and a stop() before run() makes run() return at once.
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
  std::unique_ptr<asio::steady_timer> trimTimer;
  // Raised from every loop as connections arrive, hence atomic.
  std::atomic<std::size_t> peakSinceTrim{0};
  std::unique_ptr<FiguresServer> figures;
  int port = 0;
  std::atomic<bool> stopped{false};
  std::atomic<bool> running{false};
};

// Any 127.x.y.z counts, as does ::1; names other than localhost are not looked up and give false.
// The address arrives in network byte order, so ntohl must come before the shift that isolates the
// first byte.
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

// Defined here because Parts must be a complete type where the unique_ptr deletes it.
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
  // make_address takes numeric addresses only, so the one accepted name is translated first.
  std::string host = o.host == "localhost" ? "127.0.0.1" : o.host;
  auto address = asio::ip::make_address(host, ec);
  if (ec) throw std::runtime_error("cannot listen on " + o.host + ": not an address");
  tcp::endpoint endpoint(address, static_cast<unsigned short>(o.port));
  auto& a = *parts_->acceptor;
  a.open(endpoint.protocol(), ec);
  // Each step runs only if those before it succeeded, so one test at the end covers them all.
  // reuse_address lets a restarted server bind while old connections on the port are still winding
  // down.
  if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(kListenBacklog, ec);
  if (ec) throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  // Read back from the socket, because port 0 lets the system choose.
  parts_->port = a.local_endpoint().port();
  for (auto& c : parts_->contexts) {
    // Each acceptor closes the descriptor it is given, so each needs its own duplicate; all of
    // them draw on the same queue of connections.
    int fd = ::dup(a.native_handle());
    if (fd < 0) throw std::runtime_error("cannot share the listening socket");
    parts_->acceptors.push_back(std::make_unique<tcp::acceptor>(*c, endpoint.protocol(), fd));
  }
  parts_->service->listings.start();
  if (o.figuresPort >= 0) {
    try {
      parts_->figures = std::make_unique<FiguresServer>(*parts_->service, o.figuresHost, o.figuresPort);
    } catch (const std::runtime_error&) {
      // A second try on a port of the system's choosing is made only if the options allow it;
      // figuresPort() then tells which port it became.
      if (!o.figuresAnyPort) throw;
      parts_->figures = std::make_unique<FiguresServer>(*parts_->service, o.figuresHost, 0);
    }
  }
}

int BoardServer::figuresPort() const {
  return parts_->figures ? parts_->figures->port() : -1;
}

void BoardServer::run() {
  Parts& p = *parts_;
  p.running = true;
  // Posting makes each accept chain begin on its own loop's thread. It uses the handles that
  // bind() made, so bind() must have come first.
  for (std::size_t i = 0; i < p.contexts.size(); ++i) asio::post(*p.contexts[i], [&p, i] { p.accept(i); });
  asio::post(*p.contexts.front(), [&p] { p.trimLater(); });
  auto loop = [&p](asio::io_context& ctx) {
    // A handler that throws (out of memory, say) costs its connection, not the loop.
    while (!p.stopped) {
      try {
        ctx.run();
        // A normal return means the loop was stopped, since its guard keeps it from running dry.
        // After an exception the while loop simply enters run() again, which needs no restart.
        break;
      } catch (const std::exception& e) {
        p.service->log.failed("connection", e.what());
      }
    }
  };
  std::vector<std::thread> threads;
  // The calling thread serves loop 0, so four loops need three extra threads.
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
