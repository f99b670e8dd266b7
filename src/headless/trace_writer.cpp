/*
 * Writes the runner's event trace: Open starts a temporary file beside the target, and each event
 * method builds a head (and, for texts, a quoted argument) for Line, which prefixes the virtual
 * time read through the clock pointer. Close renames the temporary file over the target only when
 * nothing failed. Events before a successful Open, or after Close, are dropped because Line checks
 * file_.
 */
#include "headless/trace_writer.h"

#include <cinttypes>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace kelva::headless {

std::string QuoteTraceText(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c >= 0x20 && c <= 0x7E) {
      out.push_back(ch);
    } else {
      out += "\\x";
      // Each byte gives two hex digits, high nibble first: byte 0x1B writes kHex[1] and kHex[11],
      // giving \x1B.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  out.push_back('"');
  return out;
}

TraceWriter::~TraceWriter() { Close(); }

bool TraceWriter::Open(const std::string& path) {
  // Finishes any trace still open, which renames it to its own path, before path_ and tempPath_
  // are reused.
  Close();
  failed_ = false;
  path_ = path;
  tempPath_ = path + ".tmp-XXXXXX";
  // mkstemp rewrites the six X characters in place, so tempPath_ then holds the real name that
  // Close renames or unlinks.
  const int fd = ::mkstemp(tempPath_.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);
  // On success the stream owns fd; on failure the descriptor and the empty temporary file must be
  // released here.
  file_ = ::fdopen(fd, "w");
  if (!file_) {
    ::close(fd);
    ::unlink(tempPath_.c_str());
    return false;
  }
  // Traces of long runs are large; a big buffer keeps the writes rare.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  return true;
}

bool TraceWriter::Close() {
  // A second Close returns the first one's result, since failed_ is kept.
  if (!file_) return !failed_;
  // Catches write errors from earlier fprintf/fwrite calls, whose results are not checked.
  if (std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  // Renaming only on success means a failed trace never replaces an earlier file at path.
  if (!failed_ && std::rename(tempPath_.c_str(), path_.c_str()) != 0) failed_ = true;
  if (failed_) ::unlink(tempPath_.c_str());
  return !failed_;
}

void TraceWriter::Line(const char* event, std::string_view quoted) {
  if (!file_) return;
  // The clock is read for every line, so the pointer must stay valid while the writer is open.
  std::fprintf(file_, "%" PRIu64 " %s", *clock_, event);
  if (!quoted.empty()) {
    std::fputc(' ', file_);
    std::fwrite(quoted.data(), 1, quoted.size(), file_);
  }
  std::fputc('\n', file_);
}

void TraceWriter::OnWriteText(int column, int row, bool doubleHeight, bool inverse, const Text40& text) {
  if (!file_) return;
  char head[64];
  std::snprintf(head, sizeof head, "text %d %d %d %d", column, row, doubleHeight ? 1 : 0, inverse ? 1 : 0);
  Line(head, QuoteTraceText(text.view()));
}

void TraceWriter::OnGraphText(int x, int y, int pen, const Text40& text) {
  if (!file_) return;
  char head[64];
  std::snprintf(head, sizeof head, "gtext %d %d %d", x, y, pen);
  Line(head, QuoteTraceText(text.view()));
}

// With no quoted text, Line writes no trailing space.
void TraceWriter::OnClearTextLayer() { Line("clear text"); }
void TraceWriter::OnClearScreen() { Line("clear all"); }
void TraceWriter::Lamp(bool lit) { Line(lit ? "lamp on" : "lamp off"); }
void TraceWriter::Message(std::string_view text) { Line("message", QuoteTraceText(text)); }
void TraceWriter::ReplayLeftOut(std::size_t lines) { Line(("replay left-out " + std::to_string(lines)).c_str()); }
void TraceWriter::Status(std::string_view text) { Line("status", QuoteTraceText(text)); }
void TraceWriter::StatusBar(std::string_view text) { Line("statusbar", QuoteTraceText(text)); }
void TraceWriter::Caption(std::string_view text) { Line("caption", QuoteTraceText(text)); }
void TraceWriter::Window(std::string_view name, bool shown) {
  Line(("window " + std::string(name) + (shown ? " show" : " hide")).c_str());
}
void TraceWriter::Edit(std::string_view control, std::string_view text) {
  Line(("edit " + std::string(control)).c_str(), QuoteTraceText(text));
}

void TraceWriter::MemoLine(std::string_view memo, std::string_view text) {
  Line(("memo " + std::string(memo)).c_str(), QuoteTraceText(text));
}

void TraceWriter::MemoClear(std::string_view memo) { Line(("memo " + std::string(memo) + " clear").c_str()); }

void TraceWriter::Progress(std::string_view gauge, uint32_t value, uint32_t max) {
  Line(("progress " + std::string(gauge) + " " + std::to_string(value) + " " + std::to_string(max)).c_str());
}

void TraceWriter::Enabled(std::string_view control, bool enabled) {
  Line(("enabled " + std::string(control) + (enabled ? " 1" : " 0")).c_str());
}

}  // namespace kelva::headless
