#include "platform/curses_terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <linux/kd.h>
#include <sys/signalfd.h>
#endif

#include "platform/cp437.h"

namespace orvika {
namespace {

constexpr int kDefaultEscDelayMs = 100;

attr_t video_attrs(const CellStyle& s) {
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.reverse) a |= A_REVERSE;
  if (s.underline) a |= A_UNDERLINE;
  if (s.blink) a |= A_BLINK;
  return a;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Plain-text stand-ins for line-drawing letters, for text left after exit.
char plain_line_char(char acs) {
  switch (acs) {
    case 'q':
      return '-';
    case 'x':
      return '|';
    case 'a':
    case '0':
      return '#';
    default:
      return '+';
  }
}

// Home, End, Insert and Delete as xterm (both cursor modes), tmux, the
// Linux console and rxvt send them. A terminal description often names only
// one of them (tmux under TERM=xterm-256color sends what xterm's does not
// say), and an unknown sequence would read as Esc and its letters.
struct EditKeySequence {
  const char* text;
  int curses_key;
};
constexpr EditKeySequence kEditKeySequences[] = {
    {"\033[H", KEY_HOME}, {"\033OH", KEY_HOME}, {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},  {"\033OF", KEY_END},  {"\033[4~", KEY_END},  {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},  {"\033[3~", KEY_DC},
};

// Teaches curses the sequences it does not know yet; one it reads as
// another key, or that begins another key's, stays as it is.
void define_edit_keys() {
  for (const EditKeySequence& k : kEditKeySequences)
    if (key_defined(k.text) == 0) define_key(k.text, k.curses_key);
}

}  // namespace

CursesTerminal::~CursesTerminal() { stop(); }

bool CursesTerminal::start(std::string* error) {
  if (screen_ != nullptr) return true;
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    if (error != nullptr) *error = "Not a terminal";
    return false;
  }
  const bool escdelay_from_user = std::getenv("ESCDELAY") != nullptr;
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    if (error != nullptr) *error = std::string("Unknown terminal type ") + (term ? term : "(none)");
    return false;
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (!escdelay_from_user) set_escdelay(kDefaultEscDelayMs);
  esc_window_ms_ = get_escdelay();

  const char* no_color = std::getenv("NO_COLOR");
  colours_ = ColourMode::kMono;
  if ((no_color == nullptr || *no_color == '\0') && has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= pair_count(ColourMode::kColour16)) {
      colours_ = ColourMode::kColour16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= pair_count(ColourMode::kColour8)) {
      colours_ = ColourMode::kColour8;
    }
    if (colours_ != ColourMode::kMono) {
      const PairColours zero = pair_colours(0, colours_);
      assume_default_colors(zero.fg, zero.bg);
    }
    for (int p = 1; p < pair_count(colours_); ++p) {
      const PairColours c = pair_colours(p, colours_);
      init_pair(static_cast<short>(p), static_cast<short>(c.fg), static_cast<short>(c.bg));
    }
  }

  define_edit_keys();
  decoder_ = KeyDecoder(find_ctrl_end_key());

  lock_fd_ = -1;
#if defined(__linux__)
  char flags = 0;
  if (ioctl(STDIN_FILENO, KDGKBLED, &flags) == 0) lock_fd_ = STDIN_FILENO;
#endif

  pending_key_ = -1;
  ended_ = false;
  watch_end_signals();
  choose_layout();
  redraw_all();
  return true;
}

// The end signals are blocked and read from a descriptor beside the keys.
// One that was ignored at start stays ignored, as a program started by nohup
// or as a background job expects; the terminal going away still ends the
// session through its input.
void CursesTerminal::watch_end_signals() {
#if defined(__linux__)
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction was {};
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) sigaddset(&set, sig);
  }
  if (pthread_sigmask(SIG_BLOCK, &set, &blocked_before_) != 0) return;
  signals_blocked_ = true;
  signal_fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
#endif
}

void CursesTerminal::release_end_signals() {
  if (signal_fd_ >= 0) close(signal_fd_);
  signal_fd_ = -1;
  // After the end, one still pending or yet to come would kill the program
  // on its way out; blocked, it goes with the exit.
  if (signals_blocked_ && !ended_) pthread_sigmask(SIG_SETMASK, &blocked_before_, nullptr);
  signals_blocked_ = false;
}

bool CursesTerminal::end_pending() {
  if (screen_ == nullptr) return false;
  if (ended_) return true;
  pollfd fds[2] = {{STDIN_FILENO, 0, 0}, {signal_fd_, POLLIN, 0}};
  const nfds_t n = signal_fd_ >= 0 ? 2 : 1;
  if (poll(fds, n, 0) <= 0) return false;
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  return n == 2 && (fds[1].revents & POLLIN) != 0;
}

bool CursesTerminal::end_signal_arrived() {
#if defined(__linux__)
  if (signal_fd_ < 0) return false;
  signalfd_siginfo info{};
  return read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
#else
  return false;
#endif
}

// Waits for input, an end signal or the time-out (negative: none). Input
// that is readable with nothing to read is its end.
CursesTerminal::InputWait CursesTerminal::wait_for_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
  const nfds_t n = signal_fd_ >= 0 ? 2 : 1;
  const int r = poll(fds, n, timeout_ms);
  if (r < 0) return InputWait::kReady;  // interrupted (a resize): read again
  if (r == 0) return InputWait::kTimeout;
  if (n == 2 && (fds[1].revents & POLLIN) != 0)
    return InputWait::kReady;  // the signal is read next
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return InputWait::kGone;
  int available = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &available) == 0 && available == 0) return InputWait::kGone;
  return InputWait::kReady;
}

void CursesTerminal::stop() {
  if (screen_ == nullptr) return;
  curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  leave_last_screen();
  release_end_signals();
}

// The console kept the last screen after a program ended (the exit screen,
// a start-up error); the terminal's alternate screen would take it away.
void CursesTerminal::leave_last_screen() const {
  if (!have_canvas_) return;
  std::string rows[kScreenRows];
  int last = -1;
  for (int r = 0; r < kScreenRows; ++r) {
    std::string& text = rows[r];
    size_t used = 0;
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t ch = canvas_[static_cast<size_t>(r * kScreenCols + c)].ch;
      if (utf8_) {
        append_utf8(text, cp437_to_unicode(ch));
      } else {
        const AsciiGlyph g = cp437_to_ascii(ch);
        text += g.line_drawing ? plain_line_char(g.ch) : g.ch;
      }
      if (ch != ' ' && ch != 0 && ch != 0xFF) used = text.size();
    }
    text.resize(used);
    if (!text.empty()) last = r;
  }
  // From row 1, so that texts keep the rows they had on the screen.
  for (int r = 0; r <= last; ++r) std::printf("%s\n", rows[r].c_str());
  std::fflush(stdout);
}

int CursesTerminal::find_ctrl_end_key() {
  const char* seq = tigetstr("kEND5");
  if (seq != nullptr && seq != reinterpret_cast<char*>(-1)) {
    const int code = key_defined(seq);
    if (code > 0) return code;
  }
  // No such capability: teach curses the sequences xterm-like and rxvt-like
  // terminals send, under a key code nothing else uses.
  for (int code = KEY_MAX + 1; code < KEY_MAX + 4096; ++code) {
    if (keyname(code) != nullptr || has_key(code) == TRUE) continue;
    if (define_key("\033[1;5F", code) != OK) return 0;
    define_key("\033[8^", code);
    return code;
  }
  return 0;
}

void CursesTerminal::choose_layout() {
  if (COLS >= kScreenCols && LINES >= kScreenRows) {
    layout_ = Layout::kFull;
  } else if (COLS >= kScreenCols && LINES == kScreenRows - 1) {
    layout_ = Layout::kSkipRow2;
  } else {
    layout_ = Layout::kTooSmall;
  }
}

// Blanks the whole window in light grey on black; curses' own blank is
// pair 0, which is not.
void CursesTerminal::erase_plain() const {
  const CellStyle plain = cell_style(Cell{}.attr, colours_);
  const chtype blank = ' ' | video_attrs(plain) | static_cast<chtype>(COLOR_PAIR(plain.pair));
  erase();
  for (int y = 0; y < LINES; ++y) mvhline(y, 0, blank, COLS);
}

void CursesTerminal::redraw_all() {
  clearok(stdscr, TRUE);
  erase_plain();
  shown_valid_ = false;
  if (layout_ == Layout::kTooSmall) {
    show_size_notice();
    return;
  }
  if (have_canvas_) {
    draw_changes();
    place_cursor();
  } else {
    curs_set(0);
  }
  refresh();
}

void CursesTerminal::show_size_notice() {
  const std::string text =
      "Need 80x24 or more, have " + std::to_string(COLS) + "x" + std::to_string(LINES);
  erase_plain();
  const CellStyle plain = cell_style(Cell{}.attr, colours_);
  attrset(video_attrs(plain) | static_cast<attr_t>(COLOR_PAIR(plain.pair)));
  mvaddnstr(0, 0, text.c_str(), COLS);
  attrset(A_NORMAL);
  curs_set(0);
  refresh();
}

void CursesTerminal::draw_changes() {
  const int rows = layout_ == Layout::kFull ? kScreenRows : kScreenRows - 1;
  for (int y = 0; y < rows; ++y) {
    // On 24 rows canvas row 2 is the one left out.
    const int r = (layout_ == Layout::kFull || y == 0) ? y + 1 : y + 2;
    const size_t base = static_cast<size_t>((r - 1) * kScreenCols);
    int from = 0;
    int to = kScreenCols - 1;
    if (shown_valid_) {
      while (from < kScreenCols && canvas_[base + from] == shown_[base + from]) ++from;
      if (from == kScreenCols) continue;
      while (canvas_[base + to] == shown_[base + to]) --to;
    }
    draw_row(r, y, from, to);
  }
  shown_ = canvas_;
  shown_valid_ = true;
}

void CursesTerminal::draw_row(int canvas_row, int y, int from, int to) {
  const size_t base = static_cast<size_t>((canvas_row - 1) * kScreenCols);
  const int n = to - from + 1;
  const std::array<CellStyle, kScreenCols> styles = row_styles(&canvas_[base], colours_);
  if (utf8_) {
    cchar_t run[kScreenCols];
    for (int i = 0; i < n; ++i) {
      const Cell& cell = canvas_[base + static_cast<size_t>(from + i)];
      const CellStyle& s = styles[static_cast<size_t>(from + i)];
      const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
      setcchar(&run[i], text, video_attrs(s), static_cast<short>(s.pair), nullptr);
    }
    mvadd_wchnstr(y, from, run, n);
  } else {
    chtype run[kScreenCols];
    for (int i = 0; i < n; ++i) {
      const Cell& cell = canvas_[base + static_cast<size_t>(from + i)];
      const CellStyle& s = styles[static_cast<size_t>(from + i)];
      const AsciiGlyph g = cp437_to_ascii(cell.ch);
      chtype ch = g.line_drawing ? NCURSES_ACS(g.ch) : static_cast<chtype>(g.ch);
      run[i] = ch | video_attrs(s) | static_cast<chtype>(COLOR_PAIR(s.pair));
    }
    mvaddchnstr(y, from, run, n);
  }
}

void CursesTerminal::place_cursor() {
  const bool on_screen = cursor_row_ >= 1 && cursor_row_ <= kScreenRows && cursor_col_ >= 1 &&
                         cursor_col_ <= kScreenCols;
  if (!cursor_visible_ || !on_screen) {
    curs_set(0);
    return;
  }
  int y = cursor_row_ - 1;
  if (layout_ == Layout::kSkipRow2 && cursor_row_ >= 2) y = cursor_row_ == 2 ? 1 : cursor_row_ - 2;
  move(y, cursor_col_ - 1);
  curs_set(1);
}

void CursesTerminal::present(const Canvas& cells, int cursor_row, int cursor_col,
                             bool cursor_visible) {
  canvas_ = cells;
  have_canvas_ = true;
  cursor_row_ = cursor_row;
  cursor_col_ = cursor_col;
  cursor_visible_ = cursor_visible;
  if (screen_ == nullptr || layout_ == Layout::kTooSmall) return;
  draw_changes();
  place_cursor();
  refresh();
}

void CursesTerminal::beep() {
  if (screen_ != nullptr) ::beep();
}

int CursesTerminal::read_key(int timeout_ms) {
  if (screen_ == nullptr) return -1;
  if (pending_key_ >= 0) {
    const int k = pending_key_;
    pending_key_ = -1;
    return k;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    if (ended_ || end_signal_arrived()) {
      ended_ = true;
      return key::kHangUp;
    }
    int wait = -1;
    if (decoder_.awaiting_after_esc()) {
      wait = esc_window_ms_;
    } else if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;  // 0 still looks for a waiting key
    }
    // What curses holds or can read at once; otherwise the wait is for
    // input, an end signal or the time-out, so a terminal that has gone
    // never turns the wait into a spin.
    timeout(0);
    wint_t ch = 0;
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR && wait != 0) {
      const InputWait w = wait_for_input(wait);
      if (w == InputWait::kGone) {
        ended_ = true;
        return key::kHangUp;
      }
      if (w == InputWait::kReady) continue;
    }
    CursesInput in = CursesInput::expired();
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        choose_layout();
        redraw_all();
        continue;
      }
      in = CursesInput::key(static_cast<int>(ch));
    } else if (got == OK) {
      in = CursesInput::character(static_cast<int>(ch));
    }
    const DecodedKeys keys = decoder_.feed(in);
    // Keys typed while nothing can be seen are dropped.
    if (keys.count == 0 || layout_ == Layout::kTooSmall) {
      if (timeout_ms >= 0 && !decoder_.awaiting_after_esc() && Clock::now() >= deadline) {
        return -1;
      }
      continue;
    }
    if (keys.count == 2) pending_key_ = keys.codes[1];
    return keys.codes[0];
  }
}

uint8_t CursesTerminal::shift_state() {
#if defined(__linux__)
  if (lock_fd_ < 0) return 0;
  char flags = 0;
  if (ioctl(lock_fd_, KDGKBLED, &flags) != 0) return 0;
  uint8_t state = 0;
  if ((flags & LED_CAP) != 0) state |= kCapsLockBit;
  if ((flags & LED_NUM) != 0) state |= kNumLockBit;
  return state;
#else
  return 0;
#endif
}

// Only the keypad mode changes; the cursor keys' mode stays as curses set it.
void CursesTerminal::set_keypad_numeric(bool numeric) {
  if (screen_ == nullptr) return;
  // Straight to the terminal, after whatever curses still holds, so the order
  // of output stays as written.
  refresh();
  const char* seq = numeric ? "\033>" : "\033=";
  const ssize_t written = write(STDOUT_FILENO, seq, 2);
  (void)written;  // on failure the keypad keeps its mode; nothing else to do
}

}  // namespace orvika
