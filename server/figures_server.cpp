/*
 * Serves health and metrics from one thread with its own event loop. FiguresServer::Parts binds
 * the address, starts accepting and hands each socket to an Exchange, which reads one request,
 * answers it and closes. Exchanges take turns on that thread, so their own members need no lock;
 * the Service they read is shared with the rest of the server.
 */
#include "server/figures_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>

namespace board {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Set once when an exchange starts and not renewed, so reading and writing share the same two
// seconds.
constexpr auto kExchangeTime = std::chrono::seconds(2);

// Nothing holds a list of exchanges: the shared pointer in each pending handler keeps its exchange
// alive, and the last handler to finish lets it go. It must be created with make_shared, because
// start() calls shared_from_this().
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  Exchange(tcp::socket socket, Service& service) : stream_(std::move(socket)), service_(service) {}

  void start() {
    stream_.expires_after(kExchangeTime);
    // A head over 4096 bytes or a request with a body makes the read fail, and the connection then
    // closes without an answer.
    parser_.header_limit(4096);
    parser_.body_limit(0);
    http::async_read(stream_, buffer_, parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->close();
                       self->answer();
                     });
  }

 private:
  void answer() {
    const auto& req = parser_.get();
    std::string_view target = req.target();
    answer_.version(11);
    answer_.keep_alive(false);
    answer_.set(http::field::cache_control, "no-store");
    if (req.method() != http::verb::get) {
      answer_.result(http::status::method_not_allowed);
    } else if (target == "/healthz") {
      bool up = true;
      // Caught here so that a store that fails gives a 503 and a log line rather than a dropped
      // connection.
      try {
        service_.store->ping();
      } catch (const std::exception& e) {
        service_.log.failed("health check", e.what());
        up = false;
      }
      answer_.result(up ? http::status::ok : http::status::service_unavailable);
      answer_.set(http::field::content_type, "application/json");
      answer_.body() = up ? R"({"ok":true})" : R"({"ok":false})";
    } else if (target == "/metrics") {
      answer_.result(http::status::ok);
      answer_.set(http::field::content_type, "text/plain; version=0.0.4");
      answer_.body() = service_.metrics.text(service_.connections.load(), service_.handshakes.load());
    } else {
      answer_.result(http::status::not_found);
    }
    // Sets the content length, so it must follow the last change to the body. `answer_` is a
    // member because it has to outlive the asynchronous write.
    answer_.prepare_payload();
    http::async_write(stream_, answer_,
                      [self = shared_from_this()](beast::error_code, std::size_t) { self->close(); });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  Service& service_;
  beast::flat_buffer buffer_;
  http::request_parser<http::empty_body> parser_;
  http::response<http::string_body> answer_;
};

}  // namespace

// The socket is bound before the thread starts, so a failure reaches the caller with no thread to
// clean up. The first accept is queued before io.run(), which would otherwise find no work and
// return.
struct FiguresServer::Parts {
  Parts(Service& s, const std::string& host, int port) : service(s), acceptor(io) {
    boost::system::error_code ec;
    auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) throw std::runtime_error("cannot serve figures on " + host + ": not an address");
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(64, ec);
    if (ec) throw std::runtime_error("cannot serve figures on " + host + ":" + std::to_string(port));
    accept();
    thread = std::thread([this] {
      for (;;) {
        try {
          io.run();
          return;
        } catch (const std::exception& e) {
          // A handler that throws is logged and the loop goes back into run(); only a normal
          // return ends the thread.
          service.log.failed("figures", e.what());
        }
      }
    });
  }

  // The thread uses the members, so it must have ended before any of them is destroyed.
  ~Parts() {
    io.stop();
    if (thread.joinable()) thread.join();
  }

  void accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) std::make_shared<Exchange>(std::move(socket), service)->start();
      accept();
    });
  }

  Service& service;
  // Declared before `acceptor`, which is built on it and must be destroyed first.
  asio::io_context io{1};
  tcp::acceptor acceptor;
  std::thread thread;
};

FiguresServer::FiguresServer(Service& service, const std::string& host, int port)
    : parts_(std::make_unique<Parts>(service, host, port)) {}

FiguresServer::~FiguresServer() = default;

// Asks the socket itself, so the real port comes back even when 0 was requested.
int FiguresServer::port() const {
  return parts_->acceptor.local_endpoint().port();
}

}  // namespace board
