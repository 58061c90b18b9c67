#include "server/session.h"

#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <type_traits>

#include "server/request_head.h"
#include "server/request_plan.h"

namespace board {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

constexpr std::size_t kReadChunk = 4096;
// After a refusal the rest of what the client sent is read and dropped for a moment, so that
// closing with unread bytes does not reset the connection before the refusal is read.
constexpr std::size_t kDrainLimit = 64 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(1);

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  template <class... Args>
  explicit Session(Service& service, Args&&... args)
      : service_(service),
        stream_(std::forward<Args>(args)...),
        buffer_(service.options.maxHead + service.options.maxBody) {
    beast::error_code ec;
    auto peer = lowest().socket().remote_endpoint(ec);
    if (!ec) peer_ = peer.address().to_string();
  }
  ~Session() { service_.connections.fetch_sub(1, std::memory_order_relaxed); }

  auto executor() { return stream_.get_executor(); }

  void start() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      lowest().expires_after(service_.options.requestTimeout);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (ec) return self->closeNow();
                                self->readRequest();
                              });
    } else {
      readRequest();
    }
  }

 private:
  using Next = void (Session::*)();

  beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
  std::string_view pending() const {
    auto data = buffer_.data();
    return {static_cast<const char*>(data.data()), data.size()};
  }

  void readRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(service_.options.maxHead));
    parser_->body_limit(service_.options.maxBody);
    begun_ = false;
    origin_.clear();
    lowest().expires_after(service_.options.idleTimeout);
    readHead();
  }

  void readSome(Next next) {
    std::size_t room = buffer_.max_size() - buffer_.size();
    if (room == 0) return refuse(http::status::request_header_fields_too_large, "request head too large");
    stream_.async_read_some(buffer_.prepare(std::min(room, kReadChunk)),
                            [self = this->shared_from_this(), next](beast::error_code ec, std::size_t n) {
                              // A client gone, or one too slow for the deadline: nothing to answer.
                              if (ec) return self->closeNow();
                              self->buffer_.commit(n);
                              ((*self).*next)();
                            });
  }

  void readHead() {
    if (!begun_) {
      buffer_.consume(leadingEmptyLines(pending()));
      if (!pending().empty() && pending() != "\r") {
        begun_ = true;
        // From its first byte, a request has one deadline for all of its head and body.
        lowest().expires_after(service_.options.requestTimeout);
      }
    }
    std::string_view bytes = pending();
    std::size_t end = headEnd(bytes);
    std::string_view head = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
    switch (checkHead(head, service_.options.maxFields)) {
      case HeadFault::None:
        break;
      case HeadFault::TooManyFields:
        return refuse(http::status::request_header_fields_too_large, "too many header lines");
      case HeadFault::BareLineFeed:
      case HeadFault::FoldedLine:
        return refuse(http::status::bad_request, "bad request");
    }
    if (end == std::string_view::npos || end > service_.options.maxHead) {
      if (bytes.size() >= service_.options.maxHead) {
        return refuse(http::status::request_header_fields_too_large, "request head too large");
      }
      return readSome(&Session::readHead);
    }
    beast::error_code ec;
    std::size_t used = parser_->put(asio::buffer(head.data(), head.size()), ec);
    if (ec == http::error::header_limit) {
      return refuse(http::status::request_header_fields_too_large, "request head too large");
    }
    // The parser holds a declared length against its body limit as soon as the head is in.
    if (ec == http::error::body_limit) return refuse(http::status::payload_too_large, "request too large");
    if (ec || used != head.size() || !parser_->is_header_done())
      return refuse(http::status::bad_request, "bad request");
    buffer_.consume(end);
    dispatch();
  }

  void dispatch() {
    const RequestHead& head = parser_->get().base();
    ++served_;
    keepAlive_ = parser_->get().keep_alive() && served_ < service_.options.keepAliveRequests;
    Plan plan = planRequest(service_, head, peer_);
    // planRequest refuses a page it does not allow, so an Origin still here is allowed.
    if (plan.kind != Plan::Kind::Refuse || head.count(http::field::origin) == 0 ||
        service_.origins.allows(head[http::field::origin])) {
      origin_ = std::string(head[http::field::origin]);
    }
    switch (plan.kind) {
      case Plan::Kind::Refuse:
        return send(std::move(*plan.refusal));
      case Plan::Kind::Preflight:
        return send(preflightAnswer(origin_));
      case Plan::Kind::List:
        return sendListing(std::string(head[http::field::if_none_match]),
                           acceptsGzip(head[http::field::accept_encoding]));
      case Plan::Kind::Remove:
        return remove(std::move(plan.name));
      case Plan::Kind::Add:
        bodyLength_ = plan.bodyLength;
        if (plan.sendContinue && buffer_.size() < bodyLength_) {
          lowest().expires_after(service_.options.writeTimeout);
          return asio::async_write(stream_, asio::buffer(kContinueAnswer.data(), kContinueAnswer.size()),
                                   [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (ec) return self->closeNow();
                                     self->lowest().expires_after(self->service_.options.requestTimeout);
                                     self->readBody();
                                   });
        }
        return readBody();
    }
  }

  void readBody() {
    if (buffer_.size() < bodyLength_) return readSome(&Session::readBody);
    beast::error_code ec;
    std::string_view bytes = pending().substr(0, bodyLength_);
    if (bodyLength_ > 0) parser_->put(asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec || !parser_->is_done()) return refuse(http::status::bad_request, "bad request");
    buffer_.consume(bodyLength_);
    add(parser_->get().body());
  }

  void add(const std::string& body) {
    auto checked = readEntry(body);
    if (auto* refused = std::get_if<Answer>(&checked)) return send(std::move(*refused));
    Entry entry = std::get<Entry>(std::move(checked));
    asio::post(service_.storage, [self = this->shared_from_this(), entry = std::move(entry)] {
      try {
        self->service_.store->upsert(entry.name, entry.score);
      } catch (const std::exception& e) {
        return self->storageFailed("add", e.what());
      } catch (...) {
        return self->storageFailed("add", "unknown failure");
      }
      self->answerOnceListed(R"({"ok":true})");
    });
  }

  void remove(std::string name) {
    asio::post(service_.storage, [self = this->shared_from_this(), name = std::move(name)] {
      bool removed = false;
      try {
        removed = self->service_.store->remove(name);
      } catch (const std::exception& e) {
        return self->storageFailed("delete", e.what());
      } catch (...) {
        return self->storageFailed("delete", "unknown failure");
      }
      self->answerOnceListed(removed ? R"({"ok":true,"removed":true})" : R"({"ok":true,"removed":false})");
    });
  }

  // Runs on a storage thread. The client's next listing must hold its change.
  void answerOnceListed(const char* body) {
    service_.listings.changed([self = this->shared_from_this(), body] {
      asio::post(self->executor(), [self, body] { self->send(jsonAnswer(http::status::ok, body)); });
    });
  }

  void storageFailed(const char* what, const char* why) {
    service_.log.failed(what, why);
    asio::post(executor(), [self = this->shared_from_this()] {
      self->send(refusal(http::status::service_unavailable, "storage unavailable"));
    });
  }

  void refuse(http::status status, std::string_view why) { send(refusal(status, why)); }

  void send(Answer answer) {
    allowOrigin(answer, origin_);
    if (!keepAlive_) answer.keep_alive(false);
    closing_ = !answer.keep_alive();
    answer_.emplace(std::move(answer));
    lowest().expires_after(service_.options.writeTimeout);
    http::async_write(stream_, *answer_,
                      [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                        self->answer_.reset();
                        self->afterWrite(ec);
                      });
  }

  void sendListing(const std::string& ifNoneMatch, bool takesGzip) {
    auto listing = service_.listings.current();
    if (!listing) return refuse(http::status::service_unavailable, "storage unavailable");
    bool gzipped = takesGzip && !listing->gzipped.empty();
    if (!ifNoneMatch.empty() && listing->matches(ifNoneMatch)) {
      return send(notModified(gzipped ? listing->gzipEtag : listing->etag, gzipped));
    }
    extra_ = originLines(origin_);
    if (!keepAlive_) extra_ += "Connection: close\r\n";
    closing_ = !keepAlive_;
    const std::string& head = gzipped ? listing->gzipHead : listing->plainHead;
    const std::string& body = gzipped ? listing->gzipped : listing->body;
    std::array<asio::const_buffer, 4> parts{asio::buffer(head), asio::buffer(extra_), asio::buffer("\r\n", 2),
                                            asio::buffer(body)};
    listing_ = std::move(listing);
    lowest().expires_after(service_.options.writeTimeout);
    asio::async_write(stream_, parts, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->listing_.reset();
      self->afterWrite(ec);
    });
  }

  void afterWrite(beast::error_code ec) {
    if (ec) return closeNow();
    if (closing_) return closeGently();
    readRequest();
  }

  void closeNow() {
    beast::error_code ignored;
    lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    lowest().close();
  }

  void closeGently() {
    lowest().expires_after(kDrainTime);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->closeNow(); });
    } else {
      beast::error_code ignored;
      lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      buffer_.clear();
      drain();
    }
  }

  // What a refused client still sends is read and dropped, never parsed.
  void drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > kDrainLimit) return self->closeNow();
                              self->drain();
                            });
  }

  Service& service_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::string peer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<Answer> answer_;
  std::shared_ptr<const Listing> listing_;
  std::string extra_;
  std::string origin_;
  std::size_t bodyLength_ = 0;
  std::size_t served_ = 0;
  std::size_t drained_ = 0;
  bool begun_ = false;
  bool keepAlive_ = true;
  bool closing_ = false;
};

template <class Stream, class... Args>
void launch(Service& service, Args&&... args) {
  auto session = std::make_shared<Session<Stream>>(service, std::forward<Args>(args)...);
  asio::post(session->executor(), [session] { session->start(); });
}

}  // namespace

void serveConnection(tcp::socket socket, Service& service, asio::ssl::context* tls) {
  service.connections.fetch_add(1, std::memory_order_relaxed);
  if (tls) {
    launch<TlsStream>(service, std::move(socket), *tls);
  } else {
    launch<PlainStream>(service, std::move(socket));
  }
}

}  // namespace board
