#include "base/outcome.h"

#include "base/messages.h"

namespace orvika {

namespace {

// The status row's room for a message of the program's own wording.
constexpr size_t kMessageRoom = 50;

std::string trim(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string Outcome::text() const {
  std::string shown;
  if (message >= 0) {
    const char* t = message_text(message);
    shown = *t ? t + 1 : "";
  } else {
    shown = wording.substr(0, kMessageRoom);
  }
  shown = trim(shown);
  const std::string d = trim(detail);
  if (!d.empty()) shown += " (" + d + ")";
  return shown;
}

}  // namespace orvika
