#pragma once
// The leaderboard client of the web build: the same wire format, codes and time-outs as the
// native client (docs/leaderboard.md), over the browser's fetch. The board must allow the page's
// origin (its --allow-origin). Failures and any answer that is not a well-formed listing give
// ok == false and no entries; the codes never appear in a reason.
#include <string>

#include "platform/leaderboard.h"

namespace leaderboard {

class FetchClient : public Client {
 public:
  void configure(const Config& config) override;
  void add(const std::string& name, long long score, Callback done) override;
  void remove(const std::string& name, Callback done) override;
  void fetch(Callback done) override;

 private:
  // An add or delete, with the install's key, once the key is registered.
  void write(const std::string& method, const std::string& url, const std::string& body, Callback done);
  std::string base_;  // "https://host[:port][/prefix]/v1/entries", or "" when the address is unusable
  std::string publicCode_, privateCode_;
};

// The address requests go to, or "" when `config` names none that may be used: HTTPS, or plain
// HTTP to this machine when secure transport is off (a board on loopback).
std::string entriesAddress(const Config& config);

}  // namespace leaderboard
