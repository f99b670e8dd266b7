// The hostile instrument's repertoire, one table for both program variants:
// for each way kelva-peer misbehaves, the transfer it spoils and the one text
// the user reads about it (a message box, or the status window's last word).
// Every fault strikes at the first request after the identity (or at the
// identity itself), so nothing of the transfer may look successful.
#pragma once

#include <string>
#include <vector>

#include "tools/kelva-peer/peer.h"

namespace kelva::test {

enum class Transfer { Upload, Download };

struct HostileReply {
  const char* name;
  peer::PeerOptions options;
  Transfer transfer;
  bool messageBox;  // else a status line
  std::string text;
};

inline const std::string kCannotConnectText = "Cannot connect to instrument";
inline const std::string kUploadFailedText = "Data download failed";
inline const std::string kDownloadFailedText = "Data program failed";
inline const std::string kDeviceGoneText =
    "The serial device of the link to the instrument has gone; the transfer was stopped and nothing more is sent.";

inline peer::PeerOptions Hostile(void (*set)(peer::PeerOptions&)) {
  peer::PeerOptions options;
  set(options);
  return options;
}

inline std::vector<HostileReply> HostileReplies() {
  using peer::kFaultIdentity;
  using peer::kFaultRead;
  using peer::kFaultWrite;
  using peer::PeerOptions;
  return {
      {"block read answered with an acknowledge", Hostile([](PeerOptions& o) { o.wrongReplies = kFaultRead; }),
       Transfer::Upload, false, kUploadFailedText},
      {"block write answered with an identity", Hostile([](PeerOptions& o) { o.wrongReplies = kFaultWrite; }),
       Transfer::Download, false, kDownloadFailedText},
      {"identity answered with a block", Hostile([](PeerOptions& o) { o.wrongReplies = kFaultIdentity; }),
       Transfer::Upload, true, kCannotConnectText},
      {"identity length byte 200", Hostile([](PeerOptions& o) { o.identityLength = 200; }), Transfer::Download,
       true, "Incompatible instrument connected..."},
      {"version length byte 8", Hostile([](PeerOptions& o) { o.versionLength = 8; }), Transfer::Upload, true,
       "Firmware version in instrument is not compatible with this program,please update firmware in instrument "
       "first."},
      {"block read reply of length 0xFF", Hostile([](PeerOptions& o) { o.longReplies = kFaultRead; }),
       Transfer::Upload, false, kUploadFailedText},
      {"identity reply of length 0xFF", Hostile([](PeerOptions& o) { o.longReplies = kFaultIdentity; }),
       Transfer::Download, true, kCannotConnectText},
      {"block read reply cut off", Hostile([](PeerOptions& o) { o.truncatedReplies = kFaultRead; }),
       Transfer::Upload, false, kUploadFailedText},
      {"identity reply cut off", Hostile([](PeerOptions& o) { o.truncatedReplies = kFaultIdentity; }),
       Transfer::Download, true, kCannotConnectText},
      {"hang-up at an upload's first block", Hostile([](PeerOptions& o) { o.hangUpAfter = 1; }), Transfer::Upload,
       true, kDeviceGoneText},
      {"hang-up at a download's first block", Hostile([](PeerOptions& o) { o.hangUpAfter = 1; }),
       Transfer::Download, true, kDeviceGoneText},
      {"silence after the identity", Hostile([](PeerOptions& o) { o.stopAfter = 1; }), Transfer::Upload, false,
       kUploadFailedText},
  };
}

}  // namespace kelva::test
