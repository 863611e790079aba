/*
 * Runs the player with bad arguments and with a plain help request and checks the exit codes, with
 * a component factory that returns null.
 */
#include "host/player.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<host::Component> noComponent(const host::Options&) { return nullptr; }

TEST(Player, UsageErrorsExitWithTwo) {
  EXPECT_EQ(host::runPlayer({"--nope"}, noComponent), host::kExitUsage);
  EXPECT_EQ(host::runPlayer({"--input", "/nonexistent/script.txt"}, noComponent), host::kExitUsage);
}

TEST(Player, HelpExitsWithZero) { EXPECT_EQ(host::runPlayer({"--help"}, noComponent), host::kExitOk); }

}  // namespace
