// The return picker: the listed returns (or backups) of the returns
// directory on system screen page 13, 13 to a page (PgUp, PgDn), one mark
// field per entry accepting the caller's letters, with an instruction page of
// the caller's below the list.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "returns/context.h"
#include "returns/directory.h"

namespace orvika {

inline constexpr int kPickerRows = 13;

// One mark per directory entry, "_" when the picker starts.
using Marks = std::vector<char>;

class ReturnPicker {
 public:
  ReturnPicker(ReturnsContext& session, ReturnDirectory& directory)
      : s_(session), dir_(directory) {}

  // 1 when the user chose Go (the marks are upper case then), 27 for Esc or
  // F10, 0 when the directory holds no matching file.
  int run(const std::string& extension, int instruction_page, const std::string& allowed,
          Marks& marks);

 private:
  // Binds and paints the rows from entry `first` on.
  void show(int first, int instruction_page, Marks& marks);
  void unbind();

  ReturnsContext& s_;
  ReturnDirectory& dir_;
  // Texts of the shown rows, bound to the page's protected fields.
  std::array<std::array<char, 9>, kPickerRows> names_{};
  std::array<std::array<char, 9>, kPickerRows> dates_{};
  std::array<std::array<char, 6>, kPickerRows> times_{};
  std::array<std::array<char, 26>, kPickerRows> descriptions_{};
  std::array<char, 21> more_{};
};

}  // namespace orvika
