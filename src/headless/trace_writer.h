// The runner's event trace: one line per event, led by the virtual time in
// milliseconds.
//
//   T text COL ROW DH INV "TEXT"   every WriteText (cursor at the call)
//   T gtext X Y PEN "TEXT"         every DrawGraphText
//   T clear text | T clear all     ClearTextLayer | ClearScreen
//   T lamp on | T lamp off         every change of the lamp (it starts dark)
//   T message "TEXT"               every message box
//   T status "TEXT"                every status window line
//   T caption "TEXT"               every setting of the main window's caption
//   T window NAME show|hide        a window (TForm2, TForm6, ...) shown or hidden
//   T edit FORM.CONTROL "TEXT"     new text in a window's text field
//   T memo FORM.MEMO "TEXT"        a line added to a memo (TForm7.PM)
//   T memo FORM.MEMO clear         a memo cleared
//   T progress FORM.GAUGE VALUE MAX  every change of a progress bar
//   T enabled FORM.CONTROL 0|1     a button enabled or disabled
//
// Texts are quoted by QuoteTraceText.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "hardware/display.h"

namespace kelva::headless {

// "TEXT" with its quotes: bytes 0x20..0x7E as they are except '"' and '\',
// which get a backslash; every other byte as \xHH (upper-case hex).
std::string QuoteTraceText(std::string_view text);

class TraceWriter : public DisplayTraceSink {
 public:
  // `clock` is the virtual time in ms, read for every line.
  explicit TraceWriter(const uint64_t* clock) : clock_(clock) {}
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // Starts the trace in a temporary file beside `path`; false when it cannot
  // be created.
  bool Open(const std::string& path);
  // Flushes and closes, then replaces `path` with the trace; false (and no
  // file replaced) when anything could not be written.
  bool Close();

  void OnWriteText(int column, int row, bool doubleHeight, bool inverse, const Text40& text) override;
  void OnGraphText(int x, int y, int pen, const Text40& text) override;
  void OnClearTextLayer() override;
  void OnClearScreen() override;
  void Lamp(bool lit);
  void Message(std::string_view text);
  void Status(std::string_view text);
  void StatusBar(std::string_view text);
  void Caption(std::string_view text);
  void Window(std::string_view name, bool shown);
  void Edit(std::string_view control, std::string_view text);
  void MemoLine(std::string_view memo, std::string_view text);
  void MemoClear(std::string_view memo);
  void Progress(std::string_view gauge, uint32_t value, uint32_t max);
  void Enabled(std::string_view control, bool enabled);
  // A flight file's lines the replay left out (damaged, out of time order,
  // impossible positions).
  void ReplayLeftOut(std::size_t lines);

 private:
  void Line(const char* event, std::string_view quoted = {});

  const uint64_t* clock_;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string tempPath_;
  bool failed_ = false;
};

}  // namespace kelva::headless
