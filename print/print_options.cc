// The print options screen and the readiness check of a port.
#include <array>
#include <span>
#include <string>

#include "base/messages.h"
#include "form_fields.h"
#include "platform/terminal.h"
#include "print/print_run.h"
#include "print/run_helpers.h"
#include "screen/binder.h"
#include "screen/keybar.h"

namespace orvika {

using print_helpers::port_of;
using print_helpers::yes;

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = fields::System::kPageFrame;
constexpr int kOptionsPage = fields::System::kPagePrintOptions;
// The blank row between the options and their help.
constexpr int kProblemsRow = 19, kProblemsCol = 4;

}  // namespace

// Binds the print options page straight to the bytes of Options, runs its dialog and returns the
// key that closed it. Whichever key that is, Esc and F10 included, the code after the loop still
// runs. The caller decides whether the key means print.
int PrintRun::options_screen(int problems) {
  Ui& ui = s_.ui;
  Options& o = s_.options;
  Forms& forms = s_.forms;
  KeyBar& bar = ui.keybar;
  FieldBinder binder(forms.system_tables());
  const int first = forms.type(kSystem).field_page[kOptionsPage];
  const int end = forms.type(kSystem).field_page[kOptionsPage + 1];
  char* flags = o.print_flags;
  // The order here has to follow the order of the fields on the page: target 0 goes to field
  // first, target 1 to first + 1, and so on. A field put into the page needs its target at the
  // same place, or every later option edits the wrong byte.
  std::array<std::span<uint8_t>, 14> targets = {{
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kPrintAll]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kMainMode]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kOtherMode]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kToFile]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kUnderline]), 1},
      {reinterpret_cast<uint8_t*>(o.setup), sizeof o.setup},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kCopies]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kTogether]), 1},
      {reinterpret_cast<uint8_t*>(&o.printer[0]), 1},
      {reinterpret_cast<uint8_t*>(&o.printer[1]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kPause]), 1},
      {reinterpret_cast<uint8_t*>(o.hadj), sizeof o.hadj},
      {reinterpret_cast<uint8_t*>(o.vadj), sizeof o.vadj},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kLaserData]), 1},
  }};
  // Stops at the page's end, so a surplus target is not bound to a field of the next page.
  for (size_t i = 0; i < targets.size() && first + static_cast<int>(i) < end; ++i)
    binder.bind_bytes(first + static_cast<int>(i), targets[i]);

  int k = 0;
  // Every round paints the whole screen again, since help has covered it. Any key but Esc, F2 and
  // F10 leads back to the dialog.
  for (;;) {
    bar.set_up(Keys::kPrint);
    forms.select_form_type(kSystem);
    ui.clear_background(1, 24);
    bar.draw();
    ui.painter.paint_page(kSystem, kFramePage, true);
    ui.painter.paint_page(kSystem, kOptionsPage, true);
    if (problems > 0) {
      ui.video.set_attr(static_cast<uint8_t>(s_.options.colors.value | 0x08));
      ui.video.write_text(kProblemsRow, kProblemsCol,
                          "This return has " + std::to_string(problems) +
                              (problems == 1 ? " problem" : " problems") +
                              ": main menu choice 8 lists them.");
    }
    k = s_.dialog.run(kSystem, kOptionsPage);
    if (k == key::kEsc || k == key::F(2) || k == key::F(10)) break;
    if (k == key::kF1) help_screen(ui);
  }
  // The page edits the texts hadj and vadj, while settings_for reads the numbers hadj_n and
  // vadj_n.
  update_adjustments(o);
  // The printer type may have changed on the page, and the commands from the constructor belong to
  // the earlier one.
  commands_ = build_printer_commands(o.printer[0]);
  binder.unbind(first, end);
  // The page's last help row lies below the rows every other screen paints.
  ui.clear_background(23, 23);
  return k;
}

// Returns 1 to go on and 0 to give up. Only ports '1' and '2' are asked for their status, and not
// when the output goes to a file or is laser data.
int PrintRun::check_ready() {
  const Options& o = s_.options;
  const char port = o.printer[1];
  if ((port != '1' && port != '2') || yes(o.print_flags[print_flag::kToFile]) ||
      yes(o.print_flags[print_flag::kLaserData]))
    return 1;
  const uint8_t status = ports_ != nullptr ? ports_->status(port_of(port)) : kPrinterIoError;
  if ((status & kPrinterNotReadyBits) == 0) return 1;
  // Why, where it hides nothing; message 14 asks for the key.
  write_report("", port_error(ports_, port_of(port)) + ".");
  reported_ = false;  // the key is asked for here
  s_.ui.messages.show(msg::kPrinterNotReady);
  // Esc alone gives up; any other key prints although the port did not report ready.
  return s_.ui.video.read_key() == key::kEsc ? 0 : 1;
}

}  // namespace orvika
