#include "devtools/development_menu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "devtools/source_tables.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/settings_store.h"
#include "text/texts.h"

namespace kelva {
namespace {

constexpr const char* kSourceExtension = "pas";

// `name` in the current working directory, as an absolute path when the
// directory can be named (so that a message says where).
std::string InWorkingDirectory(const char* name) {
  char folder[4096];
  if (!::getcwd(folder, sizeof folder)) return name;
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

bool WriteOrReport(const std::string& path, const uint8_t* data, std::size_t size) {
  if (Host().WriteFile(path, data, size)) return true;
  std::string text(Text(Tx::MsgFileErrorPrefix));
  text += path;
  text += Text(Tx::MsgSourceNotWritten);
  Host().ShowMessage(text);
  return false;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteOrReport(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

using PageSource = std::string (*)(std::string_view name, int page);

// A page table through the save dialog: nothing when it is cancelled, a
// message and no file when the chosen name cannot name the table.
void SavePageTable(PageSource source, int page) {
  FileDialogRequest request;
  request.filter = Text(Tx::SourceFileFilter);
  request.defaultExtension = kSourceExtension;
  request.initialFolder = Host().ProgramFolder();
  std::string path;
  if (!Host().AskSaveFileName(request, path)) return;
  const std::string name = TableNameOfFile(path);
  if (!IsUsableTableName(name)) {
    std::string text(Text(Tx::MsgTableNamePrefix));
    text += name;
    text += Text(Tx::MsgTableNameSuffix);
    Host().ShowMessage(text);
    return;
  }
  WriteText(path, source(name, page));
}

}  // namespace

void Button6Click() {
  // The pair belongs together: when the first cannot be written, the second
  // is left as it was too.
  if (!WriteText(InWorkingDirectory("Itemlocations.pas"), PositionsSource(""))) return;
  WriteText(InWorkingDirectory("E2Itemlocations.pas"), PositionsSource("E2"));
}

void Button7Click() {
  const std::string path = InWorkingDirectory("e2.rom");
  // Run from the data folder, this is the program's own settings file; one
  // it could not read is never overwritten.
  if (E2Store.FileBlocked && SameFile(path, Host().ProgramFolder() + "e2.rom")) {
    std::string text(Text(Tx::MsgFileErrorPrefix));
    text += path;
    text += Text(Tx::MsgE2RomBlocked);
    Host().ShowMessage(text);
    return;
  }
  BuildDefaultE2(true);
  WriteOrReport(path, SettingsStore.BuiltImage, kE2Size);
}

void Button9Click() { SavePageTable(&EmsPageSource, 1); }
void Button11Click() { SavePageTable(&EmsPageSource, 2); }
void Button10Click() { SavePageTable(&PFlightPageSource, 1); }
void Button12Click() { SavePageTable(&PFlightPageSource, 2); }

}  // namespace kelva
