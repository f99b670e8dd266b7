// The trace's line format and text quoting.
#include "headless/trace_writer.h"

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

// Bytes from space to tilde stay as they are, except the double quote and the backslash, which
// each get a backslash before them. Every other byte becomes \x and two uppercase hex digits, so a
// newline becomes \x0A and a NUL inside the string is kept rather than ending it.
TEST(HeadlessTrace, QuotingKeepsPrintableBytesAndEscapesTheRest) {
  const struct {
    std::string text;
    const char* quoted;
  } cases[] = {
      {"", "\"\""},
      {"Firmware: 260607X", "\"Firmware: 260607X\""},
      {" ~", "\" ~\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir", "\"C:\\\\dir\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"\x1F\x7F", "\"\\x1F\\x7F\""},
      {"\x80\xC0\xFF", "\"\\x80\\xC0\\xFF\""},
      {"\n", "\"\\x0A\""},
  };
  // The quoted form is streamed after a failure so the failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(QuoteTraceText(c.text), c.quoted) << c.quoted;
}

TEST(HeadlessTrace, EveryEventIsOneLineLedByTheVirtualTime) {
  TempDir dir;
  uint64_t now = 0;
  // The writer reads the clock through this pointer at each event, so setting now between calls
  // sets each line's leading time.
  TraceWriter trace(&now);
  ASSERT_TRUE(trace.Open(dir / "trace.txt"));
  Text40 text;
  now = 7;
  trace.OnWriteText(4, 160, false, false, text.assign("Ensure"));
  // The two flags print as 0 or 1, and the text is quoted like QuoteTraceText.
  trace.OnWriteText(0, 224, true, true, text.assign("\xC0\"x"));
  now = 1234;
  trace.OnGraphText(17, 230, 1, text.assign("30"));
  trace.OnClearTextLayer();
  trace.OnClearScreen();
  trace.Lamp(true);
  trace.Lamp(false);
  now = 99999;
  trace.Message("No file");
  trace.Status("Block 1 of 36");
  // The file is read only after Close succeeds.
  ASSERT_TRUE(trace.Close());
  EXPECT_EQ(ReadText(dir / "trace.txt"),
            "7 text 4 160 0 0 \"Ensure\"\n"
            "7 text 0 224 1 1 \"\\xC0\\\"x\"\n"
            "1234 gtext 17 230 1 \"30\"\n"
            "1234 clear text\n"
            "1234 clear all\n"
            "1234 lamp on\n"
            "1234 lamp off\n"
            "99999 message \"No file\"\n"
            "99999 status \"Block 1 of 36\"\n");
}

}  // namespace
}  // namespace kelva::headless::test
