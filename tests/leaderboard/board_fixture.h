#pragma once
// Helpers for tests that run real processes on loopback: a scratch folder, a test certificate
// authority made with openssl, free ports, and child processes that are always stopped.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace boardtest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovrelund-board-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A certificate authority and a server certificate for 127.0.0.1 and localhost, signed by it.
struct TestCa {
  std::string caCert, serverCert, serverKey;
  bool ok = false;
};

inline TestCa makeTestCa(const TempDir& dir) {
  TestCa ca{dir.file("ca.pem"), dir.file("server.pem"), dir.file("server.key")};
  std::string caKey = dir.file("ca.key"), csr = dir.file("server.csr"), ext = dir.file("san.ext");
  std::string script =
      "set -e; cd '" + dir.file("") +
      "';"
      "printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > '" +
      ext +
      "';"
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj '/CN=Ovrelund Test CA' -keyout '" +
      caKey + "' -out '" + ca.caCert +
      "';"
      "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=localhost'"
      " -keyout '" +
      ca.serverKey + "' -out '" + csr +
      "';"
      "openssl x509 -req -in '" +
      csr + "' -CA '" + ca.caCert + "' -CAkey '" + caKey + "' -CAcreateserial -days 2 -extfile '" + ext +
      "' -out '" + ca.serverCert + "'";
  ca.ok = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
  return ca;
}

inline int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
    port = ntohs(a.sin_port);
  }
  close(fd);
  return port;
}

// A socket connected to `port` on loopback, or -1 when nothing listens there.
inline int connectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline bool canConnect(int port) {
  int fd = connectLoopback(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A child process, stopped with SIGTERM (then SIGKILL) when the object goes.
class Process {
 public:
  Process(std::vector<std::string> args, const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      if (!env.count(kv.substr(0, kv.find('=')))) envText.push_back(kv);
    }
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() { stop(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }

  // Waits for the process to end by itself; its exit code, or -1.
  int wait(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  // Waits until something listens on the port, while the process still runs.
  bool waitForPort(int port, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (canConnect(port)) return true;
      int status = 0;
      if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (wait(std::chrono::milliseconds(3000)) == -1 && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A throw-away redis-server on loopback, or nothing when the package is not installed. It keeps
// an append-only file synced every second, as the board asks of a Redis it runs on, unless told
// to keep everything in memory.
class Redis {
 public:
  explicit Redis(const TempDir& dir, bool appendOnly = true) {
    if (!onPath("redis-server")) return;
    port_ = freePort();
    process_ = std::make_unique<Process>(std::vector<std::string>{
        "redis-server", "--bind", "127.0.0.1", "--port", std::to_string(port_), "--dir", dir.file(""),
        "--save", "", "--appendonly", appendOnly ? "yes" : "no", "--appendfsync", "everysec", "--daemonize",
        "no", "--loglevel", "warning"});
    if (!process_->started() || !process_->waitForPort(port_)) process_.reset();
  }
  bool running() const { return process_ != nullptr; }
  int port() const { return port_; }
  std::string spec() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  // A command through redis-cli; its output.
  std::string cli(const std::string& args) const {
    std::string out;
    std::string command = "redis-cli -p " + std::to_string(port_) + " " + args + " 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }

 private:
  int port_ = 0;
  std::unique_ptr<Process> process_;
};

}  // namespace boardtest
