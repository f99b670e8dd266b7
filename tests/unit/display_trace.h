// Records what the program hands to the display: text layer writes (with their
// place, height and inversion) and graphics texts (with their pen), each kind
// in order and both together in `events`, and where the screen was cleared.
// Item tests read single writes; menu and screen tests read whole screens
// line by line. One trace is the display's sink while it lives.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "hardware/display.h"

namespace kelva::testing {

class DisplayTrace : public DisplayTraceSink {
 public:
  struct Write {
    int column;
    int row;  // pixel row; text line row / 8
    bool doubleHeight;
    bool inverse;
    std::string text;
  };
  struct Graph {
    int x;
    int y;
    int pen;
    std::string text;
  };
  // A text write or a graphics text, in the order they came.
  struct Event {
    bool graph;
    int x;     // text column, or graphics x
    int y;     // pixel row
    int flag;  // double height, or pen
    std::string text;
  };
  // The writes between two clears.
  using Screen = std::vector<Write>;

  DisplayTrace() { SetDisplayTraceSink(this); }
  ~DisplayTrace() override { SetDisplayTraceSink(nullptr); }
  DisplayTrace(const DisplayTrace&) = delete;
  DisplayTrace& operator=(const DisplayTrace&) = delete;

  void OnWriteText(int column, int row, bool doubleHeight, bool inverse, const Text40& text) override {
    writes.push_back({column, row, doubleHeight, inverse, text.str()});
    events.push_back({false, column, row, doubleHeight ? 1 : 0, text.str()});
  }
  void OnGraphText(int x, int y, int pen, const Text40& text) override {
    graphs.push_back({x, y, pen, text.str()});
    events.push_back({true, x, y, pen, text.str()});
  }
  void OnClearTextLayer() override { clears.push_back(writes.size()); }
  void OnClearScreen() override {
    clears.push_back(writes.size());
    screenClears.push_back({writes.size(), graphs.size()});
  }

  // Forgets everything recorded so far.
  void Clear() {
    writes.clear();
    graphs.clear();
    events.clear();
    clears.clear();
    screenClears.clear();
  }

  // The text writes or the graphics texts among the events, in order.
  std::vector<Event> Texts(bool graph) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.graph == graph) out.push_back(e);
    return out;
  }
  // Text writes and graphics texts since the last clear of the whole screen
  // (clears of the text layer alone do not count here).
  Screen WritesSinceScreenClear() const {
    const std::size_t start = screenClears.empty() ? 0 : screenClears.back().first;
    return Screen(writes.begin() + static_cast<long>(start), writes.end());
  }
  std::vector<Graph> GraphsSinceScreenClear() const {
    const std::size_t start = screenClears.empty() ? 0 : screenClears.back().second;
    return std::vector<Graph>(graphs.begin() + static_cast<long>(start), graphs.end());
  }
  // `text` was written at (column, pixel row) with that height since the last
  // clear of the whole screen.
  bool Wrote(const std::string& text, int column, int row, bool doubleHeight) const {
    for (const Write& w : WritesSinceScreenClear())
      if (w.text == text && w.column == column && w.row == row && w.doubleHeight == doubleHeight) return true;
    return false;
  }

  // The last text written at (column, pixel row); "<none>" when nothing was.
  std::string At(int column, int row) const {
    const Write* w = WriteAt(column, row);
    return w ? w->text : "<none>";
  }
  const Write* WriteAt(int column, int row) const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
      if (it->column == column && it->row == row) return &*it;
    return nullptr;
  }
  std::vector<std::string> GraphTexts() const {
    std::vector<std::string> out;
    for (const Graph& g : graphs) out.push_back(g.text);
    return out;
  }
  // Index into `writes` of the first write at or after `from` whose text is
  // `text`, or -1.
  int Find(const std::string& text, int from = 0) const {
    for (int i = from; i < static_cast<int>(writes.size()); ++i)
      if (writes[i].text == text) return i;
    return -1;
  }

  // Every screen in order: a clear of the text layer or of the whole screen
  // starts the next one. Writes before the first clear form a screen of their
  // own when there are any.
  std::vector<Screen> Screens() const {
    std::vector<Screen> screens;
    std::size_t start = 0;
    for (std::size_t i = 0; i < clears.size(); ++i) {
      if (i > 0 || clears[0] > 0) screens.emplace_back(writes.begin() + start, writes.begin() + clears[i]);
      start = clears[i];
    }
    if (!clears.empty() || !writes.empty()) screens.emplace_back(writes.begin() + start, writes.end());
    return screens;
  }
  // The writes since the last clear: the screen as it shows now.
  Screen CurrentScreen() const {
    const std::size_t start = clears.empty() ? 0 : clears.back();
    return Screen(writes.begin() + start, writes.end());
  }

  // A text line of a screen (eight pixel rows): its writes joined in order.
  static std::string Line(const Screen& screen, int line) {
    std::string text;
    for (const Write& w : screen)
      if (w.row == line * 8) text += w.text;
    return text;
  }
  // The last write on a text line of a screen; "" when none.
  static std::string LastOnLine(const Screen& screen, int line) {
    std::string text;
    for (const Write& w : screen)
      if (w.row == line * 8) text = w.text;
    return text;
  }
  // The last write starting at (column, text line) of a screen, at any pixel
  // row of the line; "" when none.
  static std::string TextAt(const Screen& screen, int column, int line) {
    std::string text;
    for (const Write& w : screen)
      if (w.column == column && w.row / 8 == line) text = w.text;
    return text;
  }
  // The column of the first write on a text line of a screen; -1 when none.
  static int Column(const Screen& screen, int line) {
    for (const Write& w : screen)
      if (w.row == line * 8) return w.column;
    return -1;
  }
  // The text lines of a screen that show inverse text, top to bottom as
  // written.
  static std::vector<int> InverseLines(const Screen& screen) {
    std::vector<int> lines;
    for (const Write& w : screen)
      if (w.inverse && (lines.empty() || lines.back() != w.row / 8)) lines.push_back(w.row / 8);
    return lines;
  }

  // The same views of the current screen.
  std::string Line(int line) const { return Line(CurrentScreen(), line); }
  std::string TextAt(int column, int line) const { return TextAt(CurrentScreen(), column, line); }
  int Column(int line) const { return Column(CurrentScreen(), line); }
  std::vector<int> InverseLines() const { return InverseLines(CurrentScreen()); }

  std::vector<Write> writes;
  std::vector<Graph> graphs;
  std::vector<Event> events;
  std::vector<std::size_t> clears;  // for each clear, the number of writes before it
  // For each clear of the whole screen, the numbers of writes and graphics
  // texts before it.
  std::vector<std::pair<std::size_t, std::size_t>> screenClears;
};

}  // namespace kelva::testing
