#pragma once
// Driver commands from a file descriptor without blocking the frame loop: whatever has
// arrived is split into lines; a partial line waits for the rest.
#include <string>
#include <vector>

namespace sdlwin {

class CommandLines {
 public:
  explicit CommandLines(int fd) : fd_(fd) {}
  // Waits at most `timeoutMs` for input (0: just looks), then returns the complete lines read.
  std::vector<std::string> take(int timeoutMs);
  // True once the input has ended and every line has been taken.
  bool ended() const { return ended_ && pending_.empty(); }

 private:
  int fd_;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace sdlwin
