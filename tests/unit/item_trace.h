// Records what the item routines write to the display (text layer writes and
// graphics texts) for the item tests, and places items on page 1.
#pragma once

#include <string>
#include <vector>

#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva::testing {

class ItemTrace : public DisplayTraceSink {
 public:
  struct Write {
    int column;
    int row;
    bool doubleHeight;
    std::string text;
  };
  struct Graph {
    int x;
    int y;
    std::string text;
  };

  ItemTrace() { SetDisplayTraceSink(this); }
  ~ItemTrace() override { SetDisplayTraceSink(nullptr); }

  void OnWriteText(int column, int row, bool doubleHeight, bool, const Text40& text) override {
    writes.push_back({column, row, doubleHeight, text.str()});
  }
  void OnGraphText(int x, int y, int, const Text40& text) override { graphs.push_back({x, y, text.str()}); }
  void OnClearTextLayer() override {}
  void OnClearScreen() override {}

  void Clear() {
    writes.clear();
    graphs.clear();
  }
  // The last text written at (column, row); "<none>" when nothing was.
  std::string At(int column, int row) const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
      if (it->column == column && it->row == row) return it->text;
    return "<none>";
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

  std::vector<Write> writes;
  std::vector<Graph> graphs;
};

// Shows an item on page 1 at column x, row y with the given variant.
inline void PlaceItem(int item, uint8_t x, uint8_t y, uint8_t variant = 0) {
  Cfg.E2ItemOptions[item] = static_cast<uint8_t>(0x01 | (variant << 1));
  Cfg.E2ItemLocation1[item] = TItemLocation{x, y};
  Core.CurrentPage = 0;
}

inline std::string Sym(int code) { return std::string(1, static_cast<char>(code)); }

}  // namespace kelva::testing
