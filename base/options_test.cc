/*
 * Checks the text form of Options in both directions and the file it is kept in. Each test starts
 * from defaults() and changes a few values, by parsing lines or directly, then compares fields or
 * the whole formatted text. A line that is absent from the input must leave its default standing.
 * The last tests use in-memory DOS services, where the disk mode depends on drives and capacity
 * and where writes, renames and disk space can be made to fail.
 */
#include "base/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/faulty_dos.h"
#include "platform/memory_dos.h"

namespace orvika {
namespace {

// Each line is a key letter, its value and CR LF. Unset texts are written as blanks of their full
// width, so K carries 11 of them. Q has no line here, because it is read but not written.
const char kDefaultFile[] =
    "AC:\\TAX\r\n"
    "BC:\\TAX\r\n"
    "CC:\\TAX\r\n"
    "DY1NN1YNYYNN1Y\r\n"
    "E7777770\r\n"
    "FN2NY\r\n"
    "G                                        \r\n"
    "H   \r\n"
    "I   \r\n"
    "JN\r\n"
    "K           \r\n"
    "L                              \r\n"
    "M                              \r\n"
    "N                    \r\n"
    "O          \r\n"
    "P           \r\n"
    "R            \r\n"
    "S11\r\n"
    "T  \r\n"
    "U                              \r\n"
    "VC:\\TAX\r\n";

Options defaults() {
  Options o;
  set_default_options(o, "C:\\TAX");
  return o;
}

// The line of `key` in a formatted file, without its key and line end.
std::string line_of(const std::string& file, char key) {
  size_t start = 0;
  while (start < file.size()) {
    // Stepping to end + 2 relies on CR LF closing every line of the text. For "E7777770\r\n" at
    // start 0, end is 8 and substr(1, 7) leaves the seven digits.
    size_t end = file.find("\r\n", start);
    if (file[start] == key) return file.substr(start + 1, end - start - 1);
    start = end + 2;
  }
  // Tells an absent line from one whose value is empty.
  return "(none)";
}

TEST(OptionsFileTest, DefaultsWriteTheDefaultFile) {
  Options o = defaults();
  EXPECT_EQ(format_options(o), kDefaultFile);
  // These four answers agree, in order, with the four characters of the F line, N2NY.
  EXPECT_FALSE(o.whole_dollars());
  EXPECT_EQ(o.dir_order(), '2');
  EXPECT_FALSE(o.picker_descriptions());
  EXPECT_TRUE(o.auto_advance());
  EXPECT_EQ(o.colors.text, 7);
  EXPECT_EQ(o.colors.background, 0);
}

TEST(OptionsFileTest, ColourLineAloneChangesOnlyTheColours) {
  Options o = defaults();
  parse_options(o, "E1234560\n");
  EXPECT_EQ(o.colors.title, 1);
  EXPECT_EQ(o.colors.heading, 2);
  EXPECT_EQ(o.colors.keybar, 3);
  EXPECT_EQ(o.colors.status, 4);
  EXPECT_EQ(o.colors.text, 5);
  EXPECT_EQ(o.colors.value, 6);
  EXPECT_EQ(o.colors.background, 0);

  std::string expected = kDefaultFile;
  // Old and new text are both 8 characters long, so the comparison below also proves that no other
  // byte of the file changed.
  expected.replace(expected.find("E7777770"), 8, "E1234560");
  EXPECT_EQ(format_options(o), expected);
}

TEST(OptionsFileTest, BackgroundDigitGoesIntoEveryAttribute) {
  Options o = defaults();
  parse_options(o, "E1234563\r\n");
  // An attribute is background * 16 + colour, so title digit 1 on background 3 gives 19. The
  // background digit is combined with itself and gives 51. Formatting has to take them apart again
  // to return the typed digits.
  EXPECT_EQ(o.colors.title, 3 * 16 + 1);
  EXPECT_EQ(o.colors.value, 3 * 16 + 6);
  EXPECT_EQ(o.colors.background, 3 * 16 + 3);
  EXPECT_EQ(line_of(format_options(o), 'E'), "1234563");
}

TEST(OptionsFileTest, LinesAreLineFeedEndedAndTheLastUnfinishedOneIsLost) {
  Options o = defaults();
  // A CR before the line feed is dropped, and the unknown key Z and the empty line are passed
  // over. N with nothing behind it does replace the default blanks by an empty text. KLOST has no
  // line feed, so K keeps its 11 blanks.
  parse_options(o, "LJANE DOE\r\nMMAIN ST\nN\r\nZnot an option\n\nKLOST");
  EXPECT_STREQ(o.prep_name, "JANE DOE");
  EXPECT_STREQ(o.prep_street, "MAIN ST");
  EXPECT_STREQ(o.prep_city, "");
  EXPECT_STREQ(o.prep_id, "           ");  // default kept
}

TEST(OptionsFileTest, AdjustmentNumbers) {
  // Leading blanks and a sign are accepted and reading stops at the first other character, so
  // "12x" gives 12 and "ab" gives 0. The text is cut to three characters first, which turns 9999
  // into 999.
  struct Case {
    const char* line;
    int number;
  } cases[] = {{"H-2\n", -2}, {"Hab\n", 0}, {"H  5\n", 5},   {"H12x\n", 12},
               {"H\n", 0},    {"H+7\n", 7}, {"H9999\n", 999}};
  for (const Case& c : cases) {
    Options o = defaults();
    // A value that no case expects, so a result of 0 shows that the line set the number and did
    // not just leave it alone.
    o.hadj_n = 42;
    parse_options(o, c.line);
    EXPECT_EQ(o.hadj_n, c.number) << c.line;
  }
  Options o = defaults();
  parse_options(o, "I-3\n");
  EXPECT_EQ(o.vadj_n, -3);
  EXPECT_STREQ(o.vadj, "-3");
  EXPECT_EQ(line_of(format_options(o), 'I'), "-3");
}

TEST(OptionsFileTest, DamagedValues) {
  Options o = defaults();
  parse_options(o,
                "AC:\\A\\VERY\\LONG\\DIRECTORY\\NAME\\INDEED\n"  // cut to 25
                "DN2\n"                                          // short: rest default
                "E9x3\n"                                         // bad digits keep defaults
                "F\n"
                "J\n"  // empty: keeps "N"
                "S4\n"
                "Q0123456789ABC\n");
  EXPECT_STREQ(o.prior_dir, "C:\\A\\VERY\\LONG\\DIRECTORY\\");
  // The two characters given replace the first two of Y1NN1YNYYNN1Y, and the other eleven stay.
  EXPECT_STREQ(o.print_flags, "N2NN1YNYYNN1Y");
  EXPECT_EQ(o.colors.title, 7);
  EXPECT_EQ(o.colors.heading, 7);
  EXPECT_EQ(o.colors.keybar, 3);
  EXPECT_EQ(o.colors.background, 0);
  EXPECT_STREQ(o.prefs, "N2NY");
  EXPECT_STREQ(o.self_employed, "N");
  EXPECT_STREQ(o.printer, "41");
  // Q is cut to ten characters and held in memory, yet format_options writes no line for it, as
  // the last check shows.
  EXPECT_STREQ(o.unused_q, "0123456789");

  std::string file = format_options(o);
  EXPECT_EQ(line_of(file, 'A'), "C:\\A\\VERY\\LONG\\DIRECTORY\\");
  // From the input 9x3, the 9 and the x are refused and leave 7, the 3 is taken as third digit,
  // and the missing four keep 7770.
  EXPECT_EQ(line_of(file, 'E'), "7737770");
  EXPECT_EQ(line_of(file, 'Q'), "(none)");
}

TEST(OptionsFileTest, EveryKeyRoundTrips) {
  // The G literal is split after \x1b because the E that follows is a hexadecimal digit and would
  // be read as part of the escape. Values shorter than their default blanks must come back without
  // padding.
  const std::string file =
      "AA:\\OLD\r\nBB:\\RET\r\nCD:\\WORK\r\nDNNYYNNYNNYY3N\r\nE0123457\r\nFY4YN\r\n"
      "G\x1b"
      "E setup\r\nH-1\r\nI 2\r\nJY\r\nK123-45-678\r\nLPAT PREPARER\r\n"
      "M1 ELM ST\r\nNSPRINGFIELD\r\nO12345-6789\r\nP98-7654321\r\nRREG 12\r\nS63\r\n"
      "TIL\r\nUPAT AND CO\r\nVE:\\LASER\r\n";
  Options o = defaults();
  // The Q line goes only into the input, since the output must equal the text without it.
  parse_options(o, file + "QIGNORED\r\n");
  EXPECT_EQ(format_options(o), file);
  EXPECT_TRUE(o.whole_dollars());
  EXPECT_EQ(o.dir_order(), '4');
  EXPECT_EQ(o.hadj_n, -1);
  EXPECT_EQ(o.vadj_n, 2);
}

TEST(OptionsFileTest, BinaryJunkIsSurvived) {
  std::string junk;
  // Since 131 is odd, each run of 256 steps passes through every byte value once, so the 3000
  // bytes include line feeds, zero bytes and key letters. No particular values are expected, only
  // that a second pass changes nothing.
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
  Options o = defaults();
  parse_options(o, junk);
  std::string once = format_options(o);
  Options again = defaults();
  parse_options(again, once);
  EXPECT_EQ(format_options(again), once);
}

TEST(OptionsFileTest, DiskMode) {
  // Mode 1 needs both directories on one drive, whatever the case of its letter, and a capacity
  // below 2,000,000 or unknown. Otherwise the mode is 2; 1,999,999 and 2,000,000 test the two
  // sides of the limit.
  struct Case {
    const char* work;
    const char* returns;
    int64_t capacity;  // of drive C; -1: the disk cannot tell
    int mode;
  } cases[] = {
      {"C:\\TAX", "C:\\TAX", 1'457'664, 1}, {"C:\\TAX", "c:\\RET", 1'999'999, 1},
      {"c:\\TAX", "C:\\RET", 2'000'000, 2}, {"C:\\TAX", "C:\\TAX", 2'000'000, 2},
      {"C:\\TAX", "C:\\TAX", -1, 1},        {"C:\\TAX", "A:\\", 1'457'664, 2},
  };
  for (const Case& c : cases) {
    MemoryDos disk(c.capacity < 0 ? MemoryDos::kDefaultCapacity : c.capacity);
    FaultyDos dos(disk);
    if (c.capacity < 0) dos.set_capacity('C', -1);
    Options o = defaults();
    std::strcpy(o.work_dir, c.work);
    std::strcpy(o.returns_dir, c.returns);
    derive_disk_mode(o, dos);
    EXPECT_EQ(o.disk_mode, c.mode) << c.work << " " << c.returns << " " << c.capacity;
  }
}

TEST(OptionsFileTest, FileReadAndWrittenThroughDos) {
  MemoryDos dos(100'000'000);
  Options o = defaults();
  // A missing file still gets a disk mode: both default directories are on C, whose 100,000,000
  // bytes give 2.
  EXPECT_EQ(read_options_file(o, dos), OptionsFile::kMissing);
  EXPECT_EQ(o.disk_mode, 2);

  ASSERT_TRUE(dos.put_file("ZEPTA.OPT", "FY2NN\r\nBA:\\RETURNS\r\n"));
  o = defaults();
  EXPECT_EQ(read_options_file(o, dos), OptionsFile::kRead);
  EXPECT_TRUE(o.whole_dollars());
  EXPECT_STREQ(o.returns_dir, "A:\\RETURNS");
  EXPECT_EQ(o.disk_mode, 2);  // different drives

  write_options_file(o, dos);
  Options back = defaults();
  EXPECT_EQ(read_options_file(back, dos), OptionsFile::kRead);
  EXPECT_EQ(dos.file_bytes("ZEPTA.OPT"), format_options(o));
  EXPECT_EQ(format_options(back), format_options(o));

  // A read-only file or a write-protected disk keeps what the file holds.
  ASSERT_TRUE(dos.put_file("ZEPTA.OPT", "kept"));
  ASSERT_TRUE(dos.set_file_read_only("ZEPTA.OPT", true));
  write_options_file(defaults(), dos);
  EXPECT_EQ(dos.file_bytes("ZEPTA.OPT"), "kept");
  // The file's own protection is lifted so that the next attempt is stopped by the drive's alone.
  ASSERT_TRUE(dos.set_file_read_only("ZEPTA.OPT", false));
  dos.set_read_only('C', true);
  write_options_file(defaults(), dos);
  EXPECT_EQ(dos.file_bytes("ZEPTA.OPT"), "kept");
}

// The file is replaced whole or not at all: with each write and each rename
// of writing it failing in turn, and with the disk filling up at every size,
// the previous options stay as they were and no temporary file is left.
TEST(OptionsFileTest, AFailedWriteLeavesThePreviousFile) {
  MemoryDos disk(100'000'000);
  FaultyDos dos(disk);
  Options old = defaults();
  std::strcpy(old.prep_name, "PAT PREPARER");
  std::strcpy(old.returns_dir, "C:\\RETURNS");
  const std::string before = format_options(old);
  Options changed = defaults();
  std::strcpy(changed.prep_name, "SOMEONE ELSE");
  const std::string after = format_options(changed);

  ASSERT_TRUE(disk.put_file("ZEPTA.OPT", before));
  // One undisturbed write measures how many writes and renames the job takes, and the loops below
  // then fail each of them in turn.
  const int writes = dos.writes_seen(), renames = dos.renames_seen();
  write_options_file(changed, dos);
  ASSERT_EQ(disk.file_bytes("ZEPTA.OPT"), after);
  const int file_writes = dos.writes_seen() - writes, file_renames = dos.renames_seen() - renames;
  // With a count of zero the loops would add no such faults and the test would pass without trying
  // them.
  ASSERT_GE(file_writes, 1);
  ASSERT_GE(file_renames, 1);

  struct Fault {
    std::string what;
    std::function<void(bool)> set;
  };
  std::vector<Fault> faults;
  // The lambdas hold n by value because they run after the loop has ended. Passing 0 switches the
  // fault off again.
  for (int n = 1; n <= file_writes; ++n)
    faults.push_back(
        {"write " + std::to_string(n), [&dos, n](bool on) { dos.fail_write_number(on ? n : 0); }});
  for (int n = 1; n <= file_renames; ++n)
    faults.push_back({"rename " + std::to_string(n),
                      [&dos, n](bool on) { dos.fail_rename_number(on ? n : 0); }});
  // Room stays below the size of the new file, so it can never fit and each of these cases must
  // fail.
  for (size_t room = 0; room < after.size(); room += 7)
    faults.push_back({"full after " + std::to_string(room), [&dos, room](bool on) {
                        dos.set_disk_full_after(on ? static_cast<int64_t>(room) : -1);
                      }});
  for (const Fault& f : faults) {
    // Goes to the disk directly, past the wrapper that injects the faults.
    ASSERT_TRUE(disk.put_file("ZEPTA.OPT", before));
    f.set(true);
    write_options_file(changed, dos);
    // Switched off before the checks, so that reading the file back is not disturbed.
    f.set(false);
    EXPECT_EQ(disk.file_bytes("ZEPTA.OPT"), before) << f.what;
    EXPECT_FALSE(disk.file_bytes("ZEPTA.OP$").has_value()) << f.what;
    Options read = defaults();
    EXPECT_EQ(read_options_file(read, dos), OptionsFile::kRead) << f.what;
    EXPECT_EQ(format_options(read), before) << f.what;
  }
}

}  // namespace
}  // namespace orvika
