// The operator's tools as the operator runs them: `ovrelund-board admin` against the store of a
// running board, whose listing follows.
#include "server/admin.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "server/tests/live_board.h"

using namespace boardtest;

namespace {

// The program's output, and its exit status.
std::pair<std::string, int> admin(const std::string& db, const std::string& args) {
  // The shell splits args into words, so one string can carry a command and its operands; nothing
  // is quoted, so db and args must not hold characters the shell would change. Error output joins
  // the captured text.
  std::string command =
      std::string(OVRELUND_BIN_DIR) + "/ovrelund-board admin --db " + db + " " + args + " 2>&1";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {"", -1};
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  // pclose gives a wait status, not an exit code. Anything but a normal exit becomes -1, which no
  // test here expects.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(Admin, ListsRemovesByKeyOrAddressBansAndShowsTheAuditLog) {
  TempDir dir;
  const std::string db = "sqlite:" + dir.file("board.db");
  auto o = testOptions();
  o.listingCache = std::chrono::milliseconds(20);
  LiveBoard b(o, board::openStore(db));
  // Spam and Spam2 share the number 1 and with it one key, which is why remove-key below counts
  // two entries; Real belongs to another key.
  const std::string spam = entryName("Spam", 1), real = entryName("Real", 2);
  ASSERT_EQ(b.add(spam, 5), 200);
  ASSERT_EQ(b.add(entryName("Spam2", 1), 6), 200);
  ASSERT_EQ(b.add(real, 4), 200);
  const std::string spammer = board::keys::hashOf(b.installs().keyFor(spam));

  auto [listed, status] = admin(db, "list --key " + spammer);
  EXPECT_EQ(status, 0) << listed;
  EXPECT_NE(listed.find(spam + "\t" + spammer + "\t127.0.0.1\t"), std::string::npos) << listed;
  EXPECT_EQ(listed.find(real), std::string::npos) << listed;
  EXPECT_NE(admin(db, "keys").first.find(spammer + "\t127.0.0.1\t"), std::string::npos);

  EXPECT_EQ(admin(db, "remove-key " + spammer).first, "removed 2 entries\n");
  EXPECT_EQ(admin(db, "ban " + spammer).first, "banned; removed 0 entries\n");
  EXPECT_EQ(admin(db, "remove-from 10.0.0.0/8").first, "removed 0 entries\n");
  EXPECT_EQ(admin(db, "remove-from 127.0.0.0/24").first, "removed 1 entries\n");
  // The changes came from another process; 200 ms is ten times the 20 ms listing cache, so the
  // next listing is read afresh.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto res = b.client().Get("/v1/entries", {{"X-Board-Code", kPublic}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body(), R"({"entries":[]})");
  EXPECT_EQ(b.add(spam, 5), 403);

  auto [log, logStatus] = admin(db, "audit 3");
  EXPECT_EQ(logStatus, 0);
  EXPECT_NE(log.find("\tremove\t"), std::string::npos) << log;
  EXPECT_NE(log.find("\tban\t" + spammer + "\toperator\t"), std::string::npos) << log;
  EXPECT_EQ(admin(db, "unban " + spammer).first, "ban lifted\n");

  // What it does not understand it refuses, changing nothing.
  for (const char* bad : {"ban nothex", "remove-from 300.0.0.0/8", "audit 0", "frobnicate"}) {
    EXPECT_EQ(admin(db, bad).second, 2) << bad;
  }
}

TEST(Admin, AddressRangesMatchByPrefix) {
  struct Case {
    const char *address, *range;
    bool in;
  };
  const Case cases[] = {
      {"203.0.113.7", "203.0.113.0/24", true},  {"203.0.114.7", "203.0.113.0/24", false},
      {"203.0.113.7", "203.0.113.7", true},     {"203.0.113.7", "0.0.0.0/0", true},
      {"2001:db8::1", "2001:db8::/48", true},   {"2001:db9::1", "2001:db8::/48", false},
      {"203.0.113.7", "2001:db8::/48", false},  {"", "203.0.113.0/24", false},
      {"203.0.113.7", "203.0.113.0/33", false}, {"203.0.113.7", "203.0.113.0/", false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(board::inAddressRange(k.address, k.range), k.in) << k.address << " " << k.range;
}

}  // namespace
