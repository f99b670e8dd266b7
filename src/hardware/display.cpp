// Placeholder: replaced by the display controller emulation.
#include "hardware/display.h"

#include "hardware/host_port.h"

namespace kelva {

DisplayState Lcd;
namespace { DisplayTraceSink* g_sink = nullptr; }

void ResetDisplay() { Lcd = DisplayState{}; }
void SetDisplayTraceSink(DisplayTraceSink* sink) { g_sink = sink; }
void LcdSetAddress(uint16_t address) { Lcd.LcdAddress = address; }
void LcdWriteByte(uint8_t) { ++Lcd.LcdAddress; }
void SetTextCursor(uint8_t column, uint8_t line) { Lcd.TextColumn = column; Lcd.TextRow = static_cast<uint8_t>(line * 8); }
void SetTextCursorPixel(uint8_t column, uint8_t row) { Lcd.TextColumn = column; Lcd.TextRow = row; }
void WriteText() { if (g_sink) g_sink->OnWriteText(Lcd.TextColumn, Lcd.TextRow, Lcd.DoubleHeight, Lcd.InverseText, Lcd.TextBuffer); }
void WriteTextAt(uint8_t column, uint8_t line, std::string_view text) { Lcd.TextBuffer.assign(text); SetTextCursor(column, line); WriteText(); }
void ClearTextLayer() { if (g_sink) g_sink->OnClearTextLayer(); }
void ClearScreen() { if (g_sink) g_sink->OnClearScreen(); }
void BlitMiniToText(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void DrawDialPicture() {}
void DrawLogo() {}
void SetGraphCursor(uint16_t x, uint8_t y) { Lcd.GraphX = x; Lcd.GraphY = y; }
void PlotPixel(int, int) {}
void XorPixel(int, int) {}
void LineTo(uint16_t x, uint8_t y) { Lcd.GraphX = x; Lcd.GraphY = y; }
void XorLineTo(uint16_t x, uint8_t y) { Lcd.GraphX = x; Lcd.GraphY = y; }
void DrawGraphText() {}
void DrawFieldFrame(uint8_t, uint8_t, uint8_t) {}
void BlitMiniToGraph(uint8_t, uint8_t) {}
void Button14Click() {}
void MiniPlot(int, int) {}
void MiniLineTo(uint8_t, uint8_t) {}
void MiniFillFromCorner(uint8_t) {}
void MiniWriteText(std::string_view, uint8_t) {}
bool MiniPixel(int, int) { return false; }
void LampOn() { Host().SetLamp(true); }
void LampOff() { Host().SetLamp(false); }
int ByteToSigned(uint16_t v) { return v <= 127 ? v : (v % 256) - 256; }
int Sign(int32_t v) { return (v > 0) - (v < 0); }
int32_t ClampToRange(int32_t value, int32_t lo, int32_t hi, int32_t d) { return (value >= lo && value <= hi) ? value : d; }
uint8_t CompositePixel(int, int) { return kBackground; }
uint8_t TextPixel(int, int) { return kBackground; }
uint8_t GraphPixel(int, int) { return kWhite; }

}  // namespace kelva
