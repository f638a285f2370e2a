#include "print/print_sink.h"

#include <optional>
#include <utility>

#include "base/messages.h"
#include "print/pdf_pages.h"
#include "print/printed_pages.h"
#include "print/run_helpers.h"

namespace orvika {

namespace {

// The laser data file is written in pieces of this size.
constexpr size_t kFileChunk = 4096;

// The note of a file a run wrote; its name alone when the path is too long
// for the status row.
std::string written_note(const std::string& path) {
  constexpr size_t kRoom = 50;
  const std::string note = "Written " + path;
  if (note.size() <= kRoom) return note;
  const size_t slash = path.find_last_of("\\:");
  return "Written " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// A file is made under its temporary name (its extension's last letter
// "$"), which takes the final name when it is complete: a failed or
// cancelled run leaves the previous file as it was. The handle, or -1 with
// failure filled.
int create_temporary(Dos& dos, const std::string& path, const std::string& temporary,
                     SinkFailure& failure) {
  dos.set_critical_error(kNoCriticalError);
  // A file that cannot be written to (made read-only) is not replaced either.
  int h = dos.open(path, DosOpen::kReadWrite);
  if (h >= 0) {
    dos.close(h);
    h = dos.open(temporary, DosOpen::kCreate);
  } else if (!dos.path_exists(path)) {
    dos.set_critical_error(kNoCriticalError);
    h = dos.open(temporary, DosOpen::kCreate);
  }
  if (h < 0) {
    failure.text = "Cannot create " + path + ".";
    failure.message =
        dos.critical_error() != kNoCriticalError ? msg::kDiskError : msg::kInvalidFilename;
  }
  return h;
}

// Closes the temporary. complete: flushed and put in place of path;
// otherwise, or when that fails, removed. True when it is in place.
bool close_temporary(Dos& dos, int handle, bool complete, const std::string& temporary,
                     const std::string& path) {
  bool ok = complete && dos.flush(handle);
  ok = dos.close(handle) && ok;
  ok = ok && dos.replace(temporary, path);
  if (!ok) dos.remove(temporary);
  return ok;
}

}  // namespace

std::optional<std::string> make_document(const std::string& bytes, PageDocument kind) {
  switch (kind) {
    case PageDocument::kPdf:
      return render_pdf(pages_from_bytes(bytes));
    case PageDocument::kText:
      return pages_as_text(pages_from_bytes(bytes));
    case PageDocument::kBytes:
      break;
  }
  return bytes;
}

std::string port_error(PrinterPorts* ports, PrinterPort port) {
  const std::string why = ports != nullptr ? ports->error(port) : "";
  return why.empty() ? std::string(printer_port_name(port)) + " is not ready" : why;
}

LaserFileSink::LaserFileSink(Dos& dos, std::string path, std::string temporary)
    : dos_(dos), path_(std::move(path)), temporary_(std::move(temporary)) {}

bool LaserFileSink::open(SinkFailure& failure) {
  handle_ = create_temporary(dos_, path_, temporary_, failure);
  return handle_ >= 0;
}

void LaserFileSink::write_buffer() {
  const auto n = static_cast<int32_t>(buffer_.size());
  if (n > 0 && dos_.write(handle_, buffer_.data(), n) != n) failed_ = true;
  buffer_.clear();
}

bool LaserFileSink::put(uint8_t b) {
  buffer_.push_back(static_cast<char>(b));
  if (buffer_.size() >= kFileChunk) write_buffer();
  return !failed_;
}

bool LaserFileSink::finish(bool whole, SinkFailure& failure, std::string& done) {
  bool ok = !failed_;
  if (whole) write_buffer();
  const bool placed =
      close_temporary(dos_, std::exchange(handle_, -1), whole && !failed_, temporary_, path_);
  // A run that stopped short leaves the previous file, and says nothing
  // more unless the disk failed.
  ok = whole ? placed : ok;
  buffer_.clear();
  if (!ok) {
    failure.text = "The laser data file " + path_ + " could not be written.";
    failure.message = msg::kDisketteError;
  } else if (whole) {
    done = written_note(path_);
  }
  return ok;
}

PdfFileSink::PdfFileSink(Dos& dos, std::string path, std::string temporary)
    : dos_(dos), path_(std::move(path)), temporary_(std::move(temporary)) {}

bool PdfFileSink::put(uint8_t b) {
  bytes_.push_back(static_cast<char>(b));
  return true;
}

bool PdfFileSink::finish(bool whole, SinkFailure& failure, std::string& done) {
  if (!whole) return true;
  const std::optional<std::string> pdf = make_document(bytes_, PageDocument::kPdf);
  bytes_.clear();
  if (!pdf) {
    failure.text = "Cannot create " + path_ + ".";
    failure.message = msg::kInvalidFilename;
    return false;
  }
  const int h = create_temporary(dos_, path_, temporary_, failure);
  if (h < 0) return false;
  const auto n = static_cast<int32_t>(pdf->size());
  const bool written = dos_.write(h, pdf->data(), n) == n;
  if (!close_temporary(dos_, h, written, temporary_, path_)) {
    failure.text = "The PDF file " + path_ + " could not be written.";
    failure.message = msg::kDisketteError;
    return false;
  }
  done = written_note(path_);
  return true;
}

PortSink::PortSink(PrinterPorts* ports, PrinterPort port, bool batch,
                   std::function<bool()> cancelled)
    : ports_(ports), port_(port), batch_(batch), cancelled_(std::move(cancelled)) {}

SinkFailure PortSink::failure(bool opened) const {
  SinkFailure f;
  f.text = port_error(ports_, port_) + ".";
  f.text += ports_ != nullptr && ports_->partly_printed(port_)
                ? " Part of it may have been printed."
                : " Nothing was printed.";
  // A port that could not be opened or stopped taking bytes is not ready;
  // one that failed otherwise says so in its own words.
  if (opened && !stalled_)
    f.wording = "The print failed.";
  else
    f.message = msg::kPrinterNotReady;
  return f;
}

bool PortSink::open(SinkFailure& failure) {
  if (held_) {
    // The batch's next return goes on in the same run.
    failed_ = stalled_ = false;
    return true;
  }
  if (ports_ == nullptr || !ports_->open(port_)) {
    failure = this->failure(false);
    return false;
  }
  pages_.clear();
  held_ = batch_;
  return true;
}

bool PortSink::put(uint8_t b) {
  if (!ports_->send(port_, b, cancelled_)) {
    failed_ = true;
    // A printer that stopped taking bytes is one that is not ready.
    stalled_ = (ports_->status(port_) & kPrinterTimeOut) != 0;
  }
  // Kept to count the pages the run printed.
  if (!batch_) pages_.push_back(static_cast<char>(b));
  return !failed_;
}

bool PortSink::finish(bool whole, SinkFailure& failure, std::string& done) {
  // In a batch the next return goes on in the same run.
  if (whole && held_) return true;
  held_ = false;
  bool ok = !failed_;
  if (whole) {
    ok = ports_->close(port_);
  } else {
    ports_->abandon(port_);
  }
  // A destination that failed or stopped taking bytes: say which.
  if (!ok) failure = this->failure(true);
  if (whole && ok) {
    done = "Printed " + print_helpers::count_of(pages_from_bytes(pages_).size(), "page", "pages") +
           " to " + printer_port_name(port_);
  }
  pages_.clear();
  return ok;
}

bool PortSink::end_held(SinkFailure& failure) {
  held_ = false;
  if (ports_->close(port_)) return true;
  failure = this->failure(true);
  return false;
}

bool MemorySink::finish(bool, SinkFailure&, std::string&) {
  const std::optional<std::string> document = make_document(bytes_, kind_);
  made_ = document.has_value();
  if (document) bytes_ = *document;
  return true;
}

}  // namespace orvika
