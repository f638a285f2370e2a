// Where a print run's bytes go. Each sink owns its output: the laser data
// file, a printer port, the pages of a PDF file, or memory for the command
// line and the tests. The run does the work and tells the user what
// happened; a sink only says what became of its output.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/printer.h"

namespace orvika {

// Why an output failed: the text over the report rows, and message on the
// status row (wording when message is 0).
struct SinkFailure {
  std::string text;
  int message = 0;
  std::string wording;
};

// What a run's bytes become: printer bytes as they are, or its pages as
// the bytes of a PDF file or of a text file.
enum class PageDocument { kBytes, kPdf, kText };

// The document of a run's bytes; none when the PDF could not be made (the
// library ran out of memory).
std::optional<std::string> make_document(const std::string& bytes, PageDocument kind);

class PrintSink {
 public:
  virtual ~PrintSink() = default;

  // Makes the output ready for a run; false with failure filled.
  virtual bool open(SinkFailure& failure) {
    (void)failure;
    return true;
  }
  // False when the byte was not taken: the run stops.
  virtual bool put(uint8_t b) = 0;
  // Bytes in a row, as put() one by one would take them: false at the
  // first one not taken. Outputs that only collect bytes take them at once.
  virtual bool put_bytes(std::string_view bytes) {
    for (const char c : bytes)
      if (!put(static_cast<uint8_t>(c))) return false;
    return true;
  }
  // Ends the run's output. whole: the run printed everything, and only then
  // does it take the place of a previous file or count as printed; done is
  // then where it went. False with failure filled when the output failed.
  virtual bool finish(bool whole, SinkFailure& failure, std::string& done) = 0;
  // The bytes become pages rather than printer bytes.
  virtual bool takes_pages() const { return false; }
  // The output is a file being built rather than a printer.
  virtual bool builds_file() const { return false; }
  // After a whole run of a batch: the output stays open for the next
  // return, until end_held().
  virtual bool held() const { return false; }
  virtual bool end_held(SinkFailure& failure) {
    (void)failure;
    return true;
  }
};

// Why a port is not ready or failed, in the port's words. ports may be null.
std::string port_error(PrinterPorts* ports, PrinterPort port);

// The laser data file, written in chunks under its temporary name.
class LaserFileSink : public PrintSink {
 public:
  LaserFileSink(Dos& dos, std::string path, std::string temporary);
  bool open(SinkFailure& failure) override;
  bool put(uint8_t b) override;
  bool finish(bool whole, SinkFailure& failure, std::string& done) override;
  bool builds_file() const override { return true; }

 private:
  void write_buffer();

  Dos& dos_;
  std::string path_;
  std::string temporary_;
  std::string buffer_;  // bytes not yet written
  int handle_ = -1;
  bool failed_ = false;
};

// Port "4": the run's pages as a PDF file, made when the run is whole.
class PdfFileSink : public PrintSink {
 public:
  PdfFileSink(Dos& dos, std::string path, std::string temporary);
  bool put(uint8_t b) override;
  bool put_bytes(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool finish(bool whole, SinkFailure& failure, std::string& done) override;
  bool takes_pages() const override { return true; }
  bool builds_file() const override { return true; }

 private:
  Dos& dos_;
  std::string path_;
  std::string temporary_;
  std::string bytes_;
};

// A printer port. In a batch the port opened for the first return stays
// open for the next ones, so that the batch is one run on it.
class PortSink : public PrintSink {
 public:
  // ports may be null: the port is not ready then.
  PortSink(PrinterPorts* ports, PrinterPort port, bool batch, std::function<bool()> cancelled);
  bool open(SinkFailure& failure) override;
  bool put(uint8_t b) override;
  bool finish(bool whole, SinkFailure& failure, std::string& done) override;
  bool held() const override { return held_; }
  bool end_held(SinkFailure& failure) override;

 private:
  // opened: the port was opened and failed in the run.
  SinkFailure failure(bool opened) const;

  PrinterPorts* ports_;
  PrinterPort port_;
  bool batch_;
  std::function<bool()> cancelled_;
  bool held_ = false;
  bool failed_ = false;
  bool stalled_ = false;  // the port timed out: it is not ready
  std::string pages_;     // the bytes sent, to count the pages printed
};

// Every byte into memory, for the command line and the tests; at the end
// the bytes become the document of kind, made or not, whole or not.
class MemorySink : public PrintSink {
 public:
  // made: false after finish() when the document could not be made.
  MemorySink(std::string& bytes, PageDocument kind, bool& made)
      : bytes_(bytes), kind_(kind), made_(made) {}
  bool put(uint8_t b) override {
    bytes_.push_back(static_cast<char>(b));
    return true;
  }
  bool put_bytes(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool finish(bool whole, SinkFailure& failure, std::string& done) override;
  bool takes_pages() const override { return kind_ != PageDocument::kBytes; }

 private:
  std::string& bytes_;
  PageDocument kind_;
  bool& made_;
};

}  // namespace orvika
