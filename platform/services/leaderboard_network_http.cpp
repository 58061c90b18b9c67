// The native builds reach a board over HTTP(S) (platform/services/leaderboard_http.cpp).
#include "platform/services/leaderboard_http.h"
#include "platform/services/leaderboard_network.h"

namespace leaderboard {

Client& networkClient() {
  static HttpClient client;
  return client;
}

}  // namespace leaderboard
