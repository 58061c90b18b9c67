// ovrelund-board: the leaderboard service.
//   ovrelund-board --listen HOST:PORT --db sqlite:PATH|redis://HOST:PORT [--cert FILE --key FILE] ...
//   ovrelund-board admin --db ... COMMAND   (the operator's tools: server/admin.h)
// The access codes come from OVRELUND_BOARD_PUBLIC_CODE and OVRELUND_BOARD_PRIVATE_CODE, never
// from the command line, where any user of the machine could read them.
#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "server/admin.h"
#include "server/board_server.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: ovrelund-board --listen HOST:PORT --db sqlite:PATH|redis://HOST:PORT\n"
               "                      [--cert FILE --key FILE] [--allow-origin ORIGIN]...\n"
               "                      [--threads N] [--max-connections N] [--rate PER_SECOND]\n"
               "                      [--burst N] [--cache-ms MS] [--figures HOST:PORT|off]\n"
               "                      [--proof-bits N] [--new-keys-per-hour N] [--max-handshakes N]\n"
               "                      [--redis-may-lose-writes]\n"
               "       ovrelund-board admin --db ... COMMAND   (ovrelund-board admin for the list)\n"
               "environment: OVRELUND_BOARD_PUBLIC_CODE, OVRELUND_BOARD_PRIVATE_CODE (both required),\n"
               "             OVRELUND_BOARD_REDIS_PASSWORD (optional)\n");
}

bool parseNumber(const char* text, double low, double high, double& out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
  out = v;
  return true;
}

bool splitHostPort(const std::string& text, std::string& host, int& port) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  double p = 0;
  if (!parseNumber(text.c_str() + colon + 1, 0, 65535, p)) return false;
  port = static_cast<int>(p);
  return true;
}

// Every open connection is a descriptor; the default soft limit (often 1024) would cap the
// connections far below what the event loops can hold.
void raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "admin") return board::runAdmin({argv + 2, argv + argc});
  board::Options options;
  board::StoreOptions storeOptions;
  std::string db;
  std::string figures;
  bool listenGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "ovrelund-board: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    double n = 0;
    auto number = [&](double low, double high) {
      const char* text = value();
      if (!parseNumber(text, low, high, n)) {
        std::fprintf(stderr, "ovrelund-board: %s takes a number from %g to %g\n", arg.c_str(), low, high);
        std::exit(2);
      }
      return n;
    };
    if (arg == "--listen") {
      if (!splitHostPort(value(), options.host, options.port)) {
        std::fprintf(stderr, "ovrelund-board: --listen takes HOST:PORT\n");
        return 2;
      }
      listenGiven = true;
    } else if (arg == "--db") {
      db = value();
    } else if (arg == "--cert") {
      options.certFile = value();
    } else if (arg == "--key") {
      options.keyFile = value();
    } else if (arg == "--allow-origin") {
      options.allowedOrigins.emplace_back(value());
    } else if (arg == "--threads") {
      options.threads = static_cast<std::size_t>(number(1, 256));
    } else if (arg == "--max-connections") {
      options.maxConnections = static_cast<std::size_t>(number(1, 1e6));
    } else if (arg == "--rate") {
      options.ratePerSecond = number(0, 1e9);
    } else if (arg == "--burst") {
      options.rateBurst = number(1, 1e9);
    } else if (arg == "--cache-ms") {
      options.listingCache = std::chrono::milliseconds(static_cast<long long>(number(10, 3.6e6)));
    } else if (arg == "--figures") {
      figures = value();
    } else if (arg == "--proof-bits") {
      options.proofBits = static_cast<int>(number(0, 32));
    } else if (arg == "--new-keys-per-hour") {
      options.newKeysPerHour = number(0, 1e9);
    } else if (arg == "--max-handshakes") {
      options.maxHandshakes = static_cast<std::size_t>(number(1, 1e6));
    } else if (arg == "--redis-may-lose-writes") {
      // Says what it risks: a Redis restart may take acknowledged adds and deletes with it.
      storeOptions.redisMayLoseWrites = true;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "ovrelund-board: bad option %s\n", arg.c_str());
      usage();
      return 2;
    }
  }
  if (!listenGiven || db.empty()) {
    usage();
    return 2;
  }
  // Health and figures beside the board, on loopback and the next port unless told otherwise.
  if (figures != "off") {
    options.figuresHost = "127.0.0.1";
    options.figuresPort = options.port == 0 || options.port == 65535 ? 0 : options.port + 1;
    options.figuresAnyPort = figures.empty();
    if (!figures.empty() && !splitHostPort(figures, options.figuresHost, options.figuresPort)) {
      std::fprintf(stderr, "ovrelund-board: --figures takes HOST:PORT or off\n");
      return 2;
    }
  }
  options.publicCode = env("OVRELUND_BOARD_PUBLIC_CODE");
  options.privateCode = env("OVRELUND_BOARD_PRIVATE_CODE");

  // Stop cleanly on SIGINT and SIGTERM: the signals are taken by one waiting thread, which must
  // be set up before any other thread exists so that all of them inherit the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  raiseDescriptorLimit();

  try {
    board::BoardServer server(options, board::openStore(db, storeOptions));
    server.bind();
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.stop();
    });
    waiter.detach();
    std::printf("ovrelund-board: serving %s://%s:%d\n", server.secure() ? "https" : "http",
                options.host.c_str(), server.port());
    if (server.figuresPort() >= 0) {
      std::printf("ovrelund-board: health and figures on http://%s:%d/healthz and /metrics\n",
                  options.figuresHost.c_str(), server.figuresPort());
    }
    std::fflush(stdout);
    server.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ovrelund-board: %s\n", e.what());
    return 1;
  }
  return 0;
}
