// The program file of any content: the firmware container looked for at
// start (the last one) and for an update (the first one). A first byte of
// 0x?1 puts the rest of the input just before the end of the first megabyte of
// the file, where the search goes on in its next piece.
#include <algorithm>

#include "fuzz/support/fuzz_host.h"
#include "link/firmware_update.h"
#include "shell/forms/program_reset.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(container) {
  MemoryHost host;
  std::vector<uint8_t>& file = host.files[kProgramFile];
  if (size > 0 && (data[0] & 0x0F) == 1) {
    file.assign((std::size_t{1} << 20) - 64 + (data[0] >> 1), 0xFF);
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data, data + size);
  }
  ResetProgramState();
  SetHost(&host);
  for (bool atStart : {true, false}) {
    const bool found = FindContainer(atStart);
    KELVA_FUZZ_CHECK(found == (Updater.Finding == ContainerFinding::Unpacked));
    if (found) KELVA_FUZZ_CHECK(Updater.FirmwarePresent == 1);
  }
  // The container list agrees with a plain search for the marker.
  std::vector<ContainerInfo> found;
  const FileReader read = [&](uint64_t offset, uint8_t* out, std::size_t n) {
    return host.ReadFileAt(kProgramFile, offset, out, n);
  };
  KELVA_FUZZ_CHECK(ListContainers(read, file.size(), found));
  std::size_t markers = 0;
  uint8_t marker[kMarkerSize];
  ContainerMarker(marker);
  for (auto at = file.begin(); (at = std::search(at, file.end(), marker, marker + kMarkerSize)) != file.end(); ++at)
    ++markers;
  KELVA_FUZZ_CHECK(found.size() == markers);
  for (const ContainerInfo& info : found) {
    KELVA_FUZZ_CHECK(info.offset + kMarkerSize <= file.size());
    KELVA_FUZZ_CHECK(info.headerComplete == (info.offset + kContainerHeaderSize <= file.size()));
    if (info.fits)
      KELVA_FUZZ_CHECK(info.offset + kContainerHeaderSize + info.firmwareLength + info.settingsLength <= file.size());
  }
  SetHost(nullptr);
}
