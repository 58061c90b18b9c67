// ovrelund-board: the leaderboard service.
//   ovrelund-board --listen HOST:PORT --db sqlite:PATH|redis://HOST:PORT [--cert FILE --key FILE] ...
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

#include "server/board_server.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: ovrelund-board --listen HOST:PORT --db sqlite:PATH|redis://HOST:PORT\n"
               "                      [--cert FILE --key FILE] [--allow-origin ORIGIN]...\n"
               "                      [--threads N] [--max-connections N] [--rate PER_SECOND]\n"
               "                      [--burst N] [--cache-ms MS]\n"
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
  board::Options options;
  std::string db;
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
    board::BoardServer server(options, board::openStore(db));
    server.bind();
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.stop();
    });
    waiter.detach();
    std::printf("ovrelund-board: serving %s://%s:%d\n", server.secure() ? "https" : "http",
                options.host.c_str(), server.port());
    std::fflush(stdout);
    server.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ovrelund-board: %s\n", e.what());
    return 1;
  }
  return 0;
}
