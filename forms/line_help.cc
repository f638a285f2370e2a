/*
 * Turns the bytes of the help file into a map from form type and field number to text, and answers
 * lookups from it. load reads the file through Dos into one string and hands it to parse, which
 * checks each record before keeping it. Both empty the map first, so a failed call leaves no texts
 * behind. text only reads the map.
 */
#include "forms/line_help.h"

#include "forms/form_type.h"
#include "platform/dos.h"

namespace orvika {

namespace {

constexpr const char* kFile = "HELP.S90";

// Low byte first: 0x34 0x12 gives 0x1234. The casts keep a byte above 0x7f from turning negative,
// and the caller makes sure that at + 1 lies inside b.
int u16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

}  // namespace

bool LineHelp::parse(std::string_view bytes, std::string* error) {
  texts_.clear();
  auto fail = [&](const std::string& why) {
    // Records before the damaged one are already in the map, so they must go too.
    texts_.clear();
    *error = std::string(kFile) + " damaged: " + why;
    return false;
  };
  if (bytes.substr(0, kLineHelpMagic.size()) != kLineHelpMagic) return fail("not a help file");
  for (size_t at = kLineHelpMagic.size(); at < bytes.size();) {
    if (bytes.size() - at < 5) return fail("a record cut short");
    const int t = static_cast<uint8_t>(bytes[at]);
    const int field = u16(bytes, at + 1);
    const size_t n = static_cast<size_t>(u16(bytes, at + 3));
    at += 5;
    if (t <= 0 || t >= kFormTypes) return fail("unknown form type " + std::to_string(t));
    if (n == 0 || n > kMaxLineHelpText) return fail("a text length out of range");
    // at never passes the end, so the subtraction cannot wrap.
    if (bytes.size() - at < n) return fail("a text cut short");
    const std::string_view text = bytes.substr(at, n);
    for (char c : text) {
      if (c < 0x20 || c > 0x7e) return fail("a byte not printable");
    }
    // emplace leaves an existing key alone and says so, which is how a repeated line is noticed.
    if (!texts_.emplace(std::pair{t, field}, std::string(text)).second)
      return fail("a line with two texts");
    at += n;
  }
  return true;
}

bool LineHelp::load(Dos& dos, std::string* error) {
  texts_.clear();
  const int h = dos.open(kFile, DosOpen::kRead);
  if (h < 0) {
    *error = dos_open_missing(dos) ? std::string()
                                   : std::string(kFile) + ": " + dos_open_error_text(dos);
    return false;
  }
  std::string bytes;
  char buf[4096];
  for (;;) {
    const int32_t n = dos.read(h, buf, static_cast<int32_t>(sizeof buf));
    if (n < 0) {
      dos.close(h);
      *error = std::string(kFile) + ": Disk drive error";
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    // Checked after each chunk, so the string outgrows the limit by one buffer at most.
    if (bytes.size() > kMaxLineHelpFile) {
      dos.close(h);
      *error = std::string(kFile) + " damaged: too large";
      return false;
    }
  }
  dos.close(h);
  return parse(bytes, error);
}

std::string_view LineHelp::text(int t, int f) const {
  if (auto it = texts_.find({t, f}); it != texts_.end()) return it->second;
  if (auto it = texts_.find({t, kAboutField}); it != texts_.end()) return it->second;
  return {};
}

}  // namespace orvika
