// The settings that the layout interpreter reads while it prints one form
// instance. The print run fills them from the options before each instance;
// the interpreter never looks at the options itself.
#pragma once

#include <string>

namespace orvika {

struct PrintSettings {
  int mode = 1;                // print mode of the instance, 1 to 4
  bool underline = false;      // the layouts' underline codes are carried out
  bool pause = false;          // wait for a key before every page
  bool laser_data = false;     // plain page text for the laser-forms software
  bool to_file = false;        // output goes to the laser data file
  char printer_type = '1';     // '1' to '6'; '5' is the laser printer
  int hadj = 0;                // columns added to tab positions in mode 2
  int vadj = 0;                // mode 2: > 0 lines dropped, < 0 blank lines added
  bool whole_dollars = false;  // amounts print without their cents
  std::string setup;           // converted set-up bytes, sent at every page start
};

}  // namespace orvika
