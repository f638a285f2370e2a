// The user's settings that outlive a run, kept in ZEPTA.OPT: one line per
// option key letter, the rest of the line its value.
//
// Texts are fixed-width, zero-ended char arrays so that dialog fields can be
// bound to them directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace orvika {

struct Colors {
  uint8_t title = 7;
  uint8_t heading = 7;
  uint8_t keybar = 7;
  uint8_t status = 7;
  uint8_t text = 7;
  uint8_t value = 7;
  uint8_t background = 0;  // b * 16 + b
};

struct Options {
  char prior_dir[26] = {};    // A
  char returns_dir[26] = {};  // B
  char work_dir[26] = {};     // C
  char print_flags[14] = {};  // D, 13 positions
  Colors colors;              // E
  char prefs[5] = {};         // F: rounding, dir order, picker, auto-advance
  char setup[41] = {};        // G
  char hadj[4] = {};          // H
  int hadj_n = 0;
  char vadj[4] = {};  // I
  int vadj_n = 0;
  char self_employed[2] = {};  // J, one character
  char prep_id[12] = {};       // K
  char prep_name[31] = {};     // L
  char prep_street[31] = {};   // M
  char prep_city[21] = {};     // N
  char prep_zip[11] = {};      // O
  char firm_id[12] = {};       // P
  char unused_q[11] = {};      // Q, read and dropped
  char prep_r[13] = {};        // R
  char printer[3] = {};        // S: type, port
  char prep_state[3] = {};     // T
  char firm_name[31] = {};     // U
  char laser_dir[26] = {};     // V
  int disk_mode = 2;           // derived, 1 or 2

  bool whole_dollars() const { return prefs[0] == 'Y'; }
  char dir_order() const { return prefs[1]; }
  bool picker_descriptions() const { return prefs[2] == 'Y'; }
  bool auto_advance() const { return prefs[3] == 'Y'; }
};

// Places of the print settings in Options::print_flags.
namespace print_flag {
inline constexpr int kPrintAll = 0;   // "Y" every form, "N" the marked ones
inline constexpr int kMainMode = 1;   // print mode of the main form, '1' to '4'
inline constexpr int kPause = 2;      // wait for a key before every page
inline constexpr int kOtherMode = 4;  // print mode of the other forms
inline constexpr int kUnderline = 6;
inline constexpr int kToFile = 9;      // to the laser data file
inline constexpr int kLaserData = 10;  // plain page text for the laser-forms software
inline constexpr int kCopies = 11;     // '1' to '9'
inline constexpr int kTogether = 12;   // each form's copies in a row
}  // namespace print_flag

// The horizontal and vertical adjustments as integers from their texts
// (leading blanks, an optional sign, digits; 0 without digits).
void update_adjustments(Options& o);

// Every option to its default; directories to cwd ("C:\TAX" form).
void set_default_options(Options& o, const std::string& cwd);

// Applies the lines of an options file over o (defaults already set).
// Unknown keys and a last line without a line feed are skipped; over-long
// values are cut to the option's width, short by-position values keep the
// defaults of the missing positions, non-digit colours keep their default.
void parse_options(Options& o, const std::string& bytes);

// The whole file, lines A to V without Q, each ended by CR LF.
std::string format_options(const Options& o);

// Sets the colour attributes from six foreground digits and a background
// digit ('0'..'7').
void set_colors_from_digits(Colors& c, const char digits[7]);
// The seven digits of the current colours.
void colors_to_digits(const Colors& c, char digits[7]);

// Disk mode 1 when the work and returns directories share a drive letter
// whose capacity is below 2,000,000 bytes (or unknown), otherwise 2.
void derive_disk_mode(Options& o, Dos& dos);

// What reading ZEPTA.OPT found.
enum class OptionsFile {
  kRead,        // read whole
  kMissing,     // not there: o keeps what it held (the defaults)
  kUnreadable,  // there, and it could not be opened or read to its end
};

// ZEPTA.OPT in the current directory over o. After a failed read the lines
// read before it still count; such a file must not be written over, since
// what it holds beyond them would be lost.
OptionsFile read_options_file(Options& o, Dos& dos);
// Writes ZEPTA.OPT whole under another name, then puts it in place of the
// old one in one step; nothing is reported when it cannot be written, and
// the old file is then left as it was.
void write_options_file(const Options& o, Dos& dos);

}  // namespace orvika
