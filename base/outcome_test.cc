#include "base/outcome.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"

namespace orvika {
namespace {

// The text says what the status row and the report showed: the numbered
// message without its kind character, a wording cut to the row's room, and
// the detail in brackets.
TEST(Outcome, TextIsWhatTheScreenShowed) {
  const std::string long_wording(60, 'W');
  const struct {
    Outcome outcome;
    std::string text;
  } cases[] = {
      {Outcome::done(), ""},
      {Outcome::failed(msg::kDiskError), "Disk drive error"},
      {Outcome::failed(msg::kDiskError, "  Error with    A.P90: not found  "),
       "Disk drive error (Error with    A.P90: not found)"},
      {Outcome::failed_as("C:\\SMITH.$$$ is a directory"), "C:\\SMITH.$$$ is a directory"},
      {Outcome::failed_as(long_wording), std::string(50, 'W')},
      {Outcome::cancelled(), ""},
      {Outcome::failed(33), ""},  // an unused number shows nothing
      {Outcome::cancelled(-1, "the port"), " (the port)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome.text(), c.text) << c.text;
}

}  // namespace
}  // namespace orvika
