// What a command did, handed back across the layers: done, failed or
// cancelled, with the message the status row showed for it and the detail
// the report beside it gave. The screen still shows both where it always
// did; the value lets a caller that sees no screen (the command line) say
// the same.
#pragma once

#include <string>
#include <utility>

namespace orvika {

struct Outcome {
  enum class Kind { kDone, kFailed, kCancelled };

  Kind kind = Kind::kDone;
  int message = -1;     // the numbered message shown, -1 for none
  std::string wording;  // a message of the program's own wording, when not numbered
  std::string detail;   // what the report beside the message said, "" for none

  static Outcome done() { return {}; }
  static Outcome failed(int message, std::string detail = {}) {
    return {Kind::kFailed, message, {}, std::move(detail)};
  }
  // A failure told in the program's own words ("C:\SMITH.$$$ is a directory").
  static Outcome failed_as(std::string wording, std::string detail = {}) {
    return {Kind::kFailed, -1, std::move(wording), std::move(detail)};
  }
  // Esc, or a choice left without going on; message as for failed().
  static Outcome cancelled(int message = -1, std::string detail = {}) {
    return {Kind::kCancelled, message, {}, std::move(detail)};
  }

  bool is_done() const { return kind == Kind::kDone; }
  bool is_failed() const { return kind == Kind::kFailed; }
  bool is_cancelled() const { return kind == Kind::kCancelled; }

  // The message as the status row words it, then " (detail)" when there is
  // a detail; "" when neither was shown.
  std::string text() const;
};

}  // namespace orvika
