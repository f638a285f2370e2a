// The return in memory besides the form values: the instance table, the
// copy summary block, the name and description, and the temporary work file
// that holds the copies not in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "forms/copy_summary.h"
#include "forms/instances.h"

namespace orvika {

struct WorkFile {
  std::string path;  // DOS path, e.g. "C:\TEMP!.S90"
  int handle = -1;   // open while > 0
  // Counts the times the file was made anew or had its bytes put back from
  // outside the instance store, which then forgets what it holds.
  uint32_t generation = 0;
};

struct ReturnState {
  Instances instances;
  CopySummary summary;
  char name[9] = "        ";  // blank-padded, zero-ended
  char description[26] = "                         ";
  bool directory_stale = true;  // the return directory must be read again
  // Counts the user's changes to the return in memory (a value typed or
  // toggled, a form added or deleted), so that the editor can tell whether
  // its last save still holds everything.
  uint32_t changes = 0;

  void clear_name() {
    std::memcpy(name, "        ", 9);
    std::memcpy(description, "                         ", 26);
  }
};

}  // namespace orvika
