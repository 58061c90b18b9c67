/*
 * Carries a connection from accept to close: an optional TLS handshake, then requests answered one
 * after another. For each, readHead gathers and checks the head, dispatch acts on its plan,
 * readBody collects any body, and add, remove or registerKey hands the store's work to the storage
 * pool. Results are posted back to the connection's executor, where the answer is written and
 * afterWrite starts the next request or closes. TLS handshakes are limited across connections by a
 * counter and a queue in the Service, and each one that ends passes its turn on.
 */
#include "server/session.h"

#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "platform/services/leaderboard_rules.h"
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

// Declared ahead because Session calls it, while its definition needs the complete Session.
void handshakeEnded(Service& service, asio::ssl::context& tls);

// One connection, plain or TLS by the Stream type. Each pending handler or posted task holds a
// shared_ptr to it, so it lives while work is outstanding and is destroyed when the last one lets
// go.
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
    // If the client has already gone, peer_ stays empty.
    if (!ec) peer_ = peer.address().to_string();
  }
  // Gives back the count taken in serveConnection. A socket dropped while it waits for a handshake
  // never gets a Session, so handshakeEnded lowers the count for it.
  ~Session() { service_.connections.fetch_sub(1, std::memory_order_relaxed); }

  auto executor() { return stream_.get_executor(); }

  void start(std::chrono::steady_clock::time_point accepted) {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      // The deadline runs from the accept, so time spent waiting for a turn counts against the
      // handshake.
      lowest().expires_at(accepted + service_.options.requestTimeout);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                // Comes before the look at ec, so that a failed or timed-out
                                // handshake gives its place back too.
                                handshakeEnded(self->service_, *self->tls_);
                                if (ec) return self->closeNow();
                                self->readRequest();
                              });
    } else {
      (void)accepted;
      readRequest();
    }
  }

  // Not owned. launchTls sets it before start runs; on a plain connection it stays null and is not
  // used.
  asio::ssl::context* tls_ = nullptr;

 private:
  using Next = void (Session::*)();

  // Timeouts and the socket itself belong to the TCP stream, which lies underneath when TLS is
  // used.
  beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
  // The view points into buffer_ and must not be used after the next prepare, which may move the
  // bytes.
  std::string_view pending() const {
    auto data = buffer_.data();
    return {static_cast<const char*>(data.data()), data.size()};
  }

  // The parser is made anew because a Beast parser takes one message. buffer_ is not cleared: it
  // may already hold the start of the next request, so readHead looks there before it reads.
  void readRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(service_.options.maxHead));
    parser_->body_limit(service_.options.maxBody);
    begun_ = false;
    origin_.clear();
    route_ = Route::Other;
    lowest().expires_after(service_.options.idleTimeout);
    readHead();
  }

  // Reads once, then calls next, which judges the whole buffer again. The deadline is left as the
  // caller set it, so many small reads do not extend it.
  void readSome(Next next) {
    std::size_t room = buffer_.max_size() - buffer_.size();
    if (room == 0) {
      return refuse(http::status::request_header_fields_too_large, "request head too large",
                    Refusal::TooLarge);
    }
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
      // A lone "\r" may be the first half of another empty line, so it does not start a request
      // and the idle timeout stays in force.
      if (!pending().empty() && pending() != "\r") {
        begun_ = true;
        // From its first byte, a request has one deadline for all of its head and body, however
        // it is invited to go on (100 Continue).
        started_ = std::chrono::steady_clock::now();
        deadline_ = started_ + service_.options.requestTimeout;
        lowest().expires_at(deadline_);
      }
    }
    std::string_view bytes = pending();
    std::size_t end = headEnd(bytes);
    // Until the end is found, the part received so far is checked. Each call scans from the start
    // again, over a head whose length is bounded below.
    std::string_view head = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
    switch (checkHead(head, service_.options.maxFields)) {
      case HeadFault::None:
        break;
      case HeadFault::TooManyFields:
        return refuse(http::status::request_header_fields_too_large, "too many header lines",
                      Refusal::TooLarge);
      case HeadFault::BareLineFeed:
      case HeadFault::FoldedLine:
        return refuse(http::status::bad_request, "bad request", Refusal::Framing);
    }
    // A head that ends past maxHead always has at least that many bytes in the buffer, so it is
    // refused. With maxHead at 8000, 8000 bytes without an end are refused too, since the end
    // could only lie beyond; 7999 bytes lead to another read.
    if (end == std::string_view::npos || end > service_.options.maxHead) {
      if (bytes.size() >= service_.options.maxHead) {
        return refuse(http::status::request_header_fields_too_large, "request head too large",
                      Refusal::TooLarge);
      }
      return readSome(&Session::readHead);
    }
    beast::error_code ec;
    // The parser gets exactly the head, so it must use every byte and have its header done. Body
    // bytes stay in buffer_.
    std::size_t used = parser_->put(asio::buffer(head.data(), head.size()), ec);
    if (ec == http::error::header_limit) {
      return refuse(http::status::request_header_fields_too_large, "request head too large",
                    Refusal::TooLarge);
    }
    // The parser holds a declared length against its body limit as soon as the head is in.
    if (ec == http::error::body_limit) {
      return refuse(http::status::payload_too_large, "request too large", Refusal::TooLarge);
    }
    if (ec || used != head.size() || !parser_->is_header_done())
      return refuse(http::status::bad_request, "bad request", Refusal::Framing);
    // Only now may the head's bytes go: head is a view of them, while the parser has copied the
    // fields it needs.
    buffer_.consume(end);
    dispatch();
  }

  void dispatch() {
    const RequestHead& head = parser_->get().base();
    ++served_;
    // served_ already counts this request. With keepAliveRequests at 100, the hundredth finds 100
    // < 100 false and its answer closes the connection.
    keepAlive_ = parser_->get().keep_alive() && served_ < service_.options.keepAliveRequests;
    Plan plan = planRequest(service_, head, peer_);
    route_ = plan.route;
    // planRequest refuses a page it does not allow, so an Origin still here is allowed.
    if (plan.kind != Plan::Kind::Refuse || head.count(http::field::origin) == 0 ||
        service_.origins.allows(head[http::field::origin])) {
      origin_ = std::string(head[http::field::origin]);
    }
    switch (plan.kind) {
      case Plan::Kind::Refuse:
        service_.metrics.refused(plan.reason);
        return send(std::move(*plan.refusal));
      case Plan::Kind::Preflight:
        return send(preflightAnswer(origin_));
      case Plan::Kind::List:
        return sendListing(std::string(head[http::field::if_none_match]),
                           acceptsGzip(head[http::field::accept_encoding]));
      case Plan::Kind::Remove:
        return remove(std::move(plan.name), plan.key);
      case Plan::Kind::Add:
      case Plan::Kind::Register:
        bodyLength_ = plan.bodyLength;
        key_ = std::move(plan.key);
        registering_ = plan.kind == Plan::Kind::Register;
        // A body that is already here in full needs no invitation, so the interim answer is
        // skipped.
        if (plan.sendContinue && buffer_.size() < bodyLength_) {
          // The write gets its own timeout but not past the request's deadline, and that deadline
          // is put back before the body is read.
          lowest().expires_at(
              std::min(deadline_, std::chrono::steady_clock::now() + service_.options.writeTimeout));
          return asio::async_write(stream_, asio::buffer(kContinueAnswer.data(), kContinueAnswer.size()),
                                   [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (ec) return self->closeNow();
                                     self->lowest().expires_at(self->deadline_);
                                     self->readBody();
                                   });
        }
        return readBody();
    }
  }

  void readBody() {
    // planRequest has held bodyLength_ to maxBody, so the buffer has room for what is still to
    // come.
    if (buffer_.size() < bodyLength_) return readSome(&Session::readBody);
    beast::error_code ec;
    // Bytes past bodyLength_ belong to the next request and stay in the buffer. With a length of 0
    // nothing is put, as the parser was done when the head ended.
    std::string_view bytes = pending().substr(0, bodyLength_);
    if (bodyLength_ > 0) parser_->put(asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec || !parser_->is_done()) return refuse(http::status::bad_request, "bad request", Refusal::Framing);
    buffer_.consume(bodyLength_);
    if (registering_) return registerKey(parser_->get().body());
    add(parser_->get().body());
  }

  // The hash stands for the key from here on: the key itself is neither kept nor logged.
  Writer writer(const std::string& key) const { return Writer{keys::hashOf(key), peer_, service_.now()}; }

  // Checks the entry on the connection's executor, then lets a storage thread do the store's work.
  // No read or write is pending on the stream meanwhile.
  void add(const std::string& body) {
    auto checked = readEntry(body);
    if (auto* refused = std::get_if<Answer>(&checked)) {
      service_.metrics.refused(Refusal::BadEntry);
      return send(std::move(*refused));
    }
    Entry entry = std::get<Entry>(std::move(checked));
    // Taken before entry is moved into the task, and held as a string of its own.
    std::string player(leaderboard::rules::playerIdOf(entry.name));
    asio::post(service_.storage,
               [self = this->shared_from_this(), entry = std::move(entry), player, w = writer(key_)] {
                 Outcome outcome;
                 try {
                   outcome = self->service_.store->add(w, entry.name, player, entry.score);
                 } catch (const std::exception& e) {
                   return self->storageFailed("add", e.what());
                 } catch (...) {
                   return self->storageFailed("add", "unknown failure");
                 }
                 if (outcome == Outcome::Done) return self->answerOnceListed(R"({"ok":true})");
                 // A held entry counts as a success for the client and waits for the listing like
                 // any other.
                 if (outcome == Outcome::Held) return self->answerOnceListed(R"({"ok":true,"held":true})");
                 self->refuseFromStorage(outcome);
               });
  }

  // The name has passed planRequest's check. Outcome::Done with removed false is still answered
  // with 200; other outcomes become refusals.
  void remove(std::string name, const std::string& key) {
    std::string player(leaderboard::rules::playerIdOf(name));
    asio::post(service_.storage,
               [self = this->shared_from_this(), name = std::move(name), player, w = writer(key)] {
                 Removal removal;
                 try {
                   removal = self->service_.store->remove(w, name, player);
                 } catch (const std::exception& e) {
                   return self->storageFailed("delete", e.what());
                 } catch (...) {
                   return self->storageFailed("delete", "unknown failure");
                 }
                 if (removal.outcome != Outcome::Done) return self->refuseFromStorage(removal.outcome);
                 self->answerOnceListed(removal.removed ? R"({"ok":true,"removed":true})"
                                                        : R"({"ok":true,"removed":false})");
               });
  }

  // A key the board does not know yet is taken with its proof of work, within the budget of new
  // keys of the address it comes from.
  void registerKey(const std::string& body) {
    auto proof = readProof(body);
    if (!proof) {
      return refuse(http::status::bad_request, "the body must be {} or a challenge and its nonce",
                    Refusal::Framing);
    }
    // The key goes along with its hash because the proof is checked against the key itself.
    asio::post(service_.storage, [self = this->shared_from_this(), proof = std::move(*proof),
                                  w = writer(key_), key = key_] {
      Service& s = self->service_;
      KeyState state;
      try {
        state = s.store->keyState(w.keyHash);
        // A key the store already knows needs neither proof nor budget. For a new one the proof
        // comes first, so a failed proof does not draw on the address's budget.
        if (state == KeyState::New) {
          if (!s.proofs.accepts(proof.challenge, key, proof.nonce, w.now)) return self->askForProof(w.now);
          if (!s.newKeys.allow(addressBlock(w.address)))
            return self->refuseFromStorage(Outcome::TooMany, true);
          // The store's answer replaces the earlier state, so a ban reported at this point is
          // still honoured below, and the key is counted only if the store says it was new.
          state = s.store->registerKey(w);
          if (state == KeyState::New) s.metrics.keyRegistered();
        }
      } catch (const std::exception& e) {
        return self->storageFailed("registering a key", e.what());
      }
      if (state == KeyState::Banned) return self->refuseFromStorage(Outcome::Banned);
      asio::post(self->executor(), [self] { self->send(jsonAnswer(http::status::ok, R"({"ok":true})")); });
    });
  }

  // Called on a storage thread. It answers 403 with a challenge and the number of bits, and closes
  // the connection, so the client comes back with its proof on a new one.
  void askForProof(long long now) {
    service_.metrics.refused(Refusal::Proof);
    std::string body = nlohmann::json{{"error", "proof of work needed"},
                                      {"challenge", service_.proofs.challenge(now)},
                                      {"bits", service_.proofs.bits()}}
                           .dump();
    asio::post(executor(), [self = this->shared_from_this(), body = std::move(body)] {
      Answer a = jsonAnswer(http::status::forbidden, body);
      a.keep_alive(false);
      self->send(std::move(a));
    });
  }

  // Runs on a storage thread.
  void refuseFromStorage(Outcome outcome, bool newKeys = false) {
    http::status status = http::status::forbidden;
    const char* why = "not your entry";
    Refusal reason = Refusal::NotYours;
    if (newKeys) {
      status = http::status::too_many_requests;
      why = "too many new keys from this address";
      reason = Refusal::NewKeys;
    } else if (outcome == Outcome::TooMany) {
      why = "too many entries for this player";
      reason = Refusal::TooMany;
    } else if (outcome == Outcome::UnknownKey) {
      why = "unknown install key: register it first";
      reason = Refusal::UnknownKey;
    } else if (outcome == Outcome::Banned) {
      why = "this install may not write";
      reason = Refusal::Banned;
    }
    service_.metrics.refused(reason);
    asio::post(executor(), [self = this->shared_from_this(), status, why, newKeys] {
      Answer a = refusal(status, why);
      // In seconds: one hour.
      if (newKeys) a.set(http::field::retry_after, "3600");
      self->send(std::move(a));
    });
  }

  // Runs on a storage thread. The client's next listing must hold its change.
  void answerOnceListed(const char* body) {
    // The callback posts to the executor, so whichever thread runs it, the stream is used from the
    // connection's own. body must be a literal, since only the pointer is kept.
    service_.listings.changed([self = this->shared_from_this(), body] {
      asio::post(self->executor(), [self, body] { self->send(jsonAnswer(http::status::ok, body)); });
    });
  }

  // The details go to the log; the client is told only that storage is unavailable.
  void storageFailed(const char* what, const char* why) {
    service_.log.failed(what, why);
    service_.metrics.storeFailed();
    asio::post(executor(), [self = this->shared_from_this()] {
      self->send(refusal(http::status::service_unavailable, "storage unavailable"));
    });
  }

  // For refusals the session finds itself. Those in a Plan or from the store are counted by their
  // own paths, so they go straight to send and are not counted twice.
  void refuse(http::status status, std::string_view why, Refusal reason) {
    service_.metrics.refused(reason);
    send(refusal(status, why));
  }

  void counted(int status) {
    // Until a request's first byte, started_ still belongs to the one before, and a duration taken
    // from it would be wrong.
    if (begun_) service_.metrics.request(route_, status, std::chrono::steady_clock::now() - started_);
  }

  // Must run on the connection's executor. Keep-alive is only ever switched off here, so an answer
  // that asks to close keeps that wish, and closing_ records the result for afterWrite.
  void send(Answer answer) {
    counted(answer.result_int());
    allowOrigin(answer, origin_);
    if (!keepAlive_) answer.keep_alive(false);
    closing_ = !answer.keep_alive();
    // The message has to outlive the asynchronous write, so it is kept in a member until the
    // handler resets it.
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
    // A listing that could not be checked against the store for too long is not served: it may
    // lag the board by any time.
    if (!listing || !service_.listings.fresh()) {
      return send(refusal(http::status::service_unavailable, "storage unavailable"));
    }
    bool gzipped = takesGzip && !listing->gzipped.empty();
    // The plain and gzipped forms have separate tags, so a 304 names the tag of the form this
    // client would have been sent.
    if (!ifNoneMatch.empty() && listing->matches(ifNoneMatch)) {
      return send(notModified(gzipped ? listing->gzipEtag : listing->etag, gzipped));
    }
    // The stored head lacks its closing empty line, so these lines can follow it before the "\r\n"
    // part ends the head. The 2 leaves out the literal's terminating NUL.
    extra_ = originLines(origin_);
    if (!keepAlive_) extra_ += "Connection: close\r\n";
    closing_ = !keepAlive_;
    // This path writes its buffers without going through send, so it counts itself.
    counted(200);
    const std::string& head = gzipped ? listing->gzipHead : listing->plainHead;
    const std::string& body = gzipped ? listing->gzipped : listing->body;
    std::array<asio::const_buffer, 4> parts{asio::buffer(head), asio::buffer(extra_), asio::buffer("\r\n", 2),
                                            asio::buffer(body)};
    // Moving the pointer leaves the Listing where it is, so the buffers stay valid, and holding it
    // keeps their bytes alive even if a newer listing takes its place during the write.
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

  // Closing cancels what is still pending on the stream. Errors are ignored, as the client may be
  // gone already.
  void closeNow() {
    beast::error_code ignored;
    lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    lowest().close();
  }

  void closeGently() {
    // Set once for the whole farewell; drain does not renew it, so a client that keeps sending
    // slowly is cut off as well.
    lowest().expires_after(kDrainTime);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->closeNow(); });
    } else {
      beast::error_code ignored;
      // Ends the sending side only: the client sees the end of the answer while its own bytes can
      // still be read.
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
                              // The limit is 65536 bytes. Sixteen full reads of 4096 reach it
                              // exactly and go on; the seventeenth passes it and closes.
                              if (ec || self->drained_ > kDrainLimit) return self->closeNow();
                              self->drain();
                            });
  }

  // Held by reference, so the Service must outlive its sessions.
  Service& service_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::string peer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<Answer> answer_;
  std::shared_ptr<const Listing> listing_;
  std::string extra_;
  std::string origin_;
  std::string key_;  // of the add or registration whose body is being read
  std::chrono::steady_clock::time_point started_, deadline_;
  Route route_ = Route::Other;
  bool registering_ = false;
  std::size_t bodyLength_ = 0;
  std::size_t served_ = 0;
  std::size_t drained_ = 0;
  bool begun_ = false;
  bool keepAlive_ = true;
  bool closing_ = false;
};

// The caller must already have counted this handshake, because handshakeEnded takes one off for
// it. start is posted so that it runs on the new connection's executor.
void launchTls(Service& service, tcp::socket socket, asio::ssl::context& tls,
               std::chrono::steady_clock::time_point accepted) {
  auto session = std::make_shared<Session<TlsStream>>(service, std::move(socket), tls);
  session->tls_ = &tls;
  asio::post(session->executor(), [session, accepted] { session->start(accepted); });
}

// A handshake ended: the longest-waiting connection still within its deadline takes its turn.
void handshakeEnded(Service& service, asio::ssl::context& tls) {
  std::unique_lock lock(service.handshakeMutex);
  service.handshakes.fetch_sub(1, std::memory_order_relaxed);
  auto now = std::chrono::steady_clock::now();
  while (!service.waitingHandshakes.empty() && service.handshakes.load() < service.options.maxHandshakes) {
    auto [socket, accepted] = std::move(service.waitingHandshakes.front());
    service.waitingHandshakes.pop_front();
    if (now - accepted >= service.options.requestTimeout) {
      boost::system::error_code ignored;
      socket.close(ignored);
      service.connections.fetch_sub(1, std::memory_order_relaxed);
      continue;
    }
    // The place is taken while the lock is held, so no other thread can hand it out during the
    // launch, which runs unlocked.
    service.handshakes.fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    launchTls(service, std::move(socket), tls, accepted);
    lock.lock();
  }
}

}  // namespace

void serveConnection(tcp::socket socket, Service& service, asio::ssl::context* tls) {
  // Counted before any Session exists, so sockets waiting for a handshake are included.
  service.connections.fetch_add(1, std::memory_order_relaxed);
  if (!tls) {
    auto session = std::make_shared<Session<PlainStream>>(service, std::move(socket));
    asio::post(session->executor(), [session] { session->start(std::chrono::steady_clock::now()); });
    return;
  }
  auto accepted = std::chrono::steady_clock::now();
  {
    // The test and the queueing share one lock with handshakeEnded. Otherwise the last handshake
    // could end between them and leave this socket queued with nobody to wake it.
    std::lock_guard lock(service.handshakeMutex);
    if (service.handshakes.load() >= service.options.maxHandshakes) {
      service.waitingHandshakes.emplace_back(std::move(socket), accepted);
      return;
    }
    service.handshakes.fetch_add(1, std::memory_order_relaxed);
  }
  launchTls(service, std::move(socket), *tls, accepted);
}

}  // namespace board
