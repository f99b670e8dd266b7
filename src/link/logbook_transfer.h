// Where a logbook comes from: the simulated instrument's E2 image and clock
// chip RAM (switched on or not: the image in memory is the one "e2.rom"
// holds), or a real instrument over the link.
//
// The download only reads: it asks for the identity with the panel upload's
// check, then reads the block with the instrument's unit settings and the
// 208 blocks of its flight log, each asked for again like the upload's
// blocks. Nothing is written to the instrument, to the data folder or to the
// program's settings. The clock chip RAM with the Hobbs meter and the
// maintenance countdown cannot be read over the link; the logbook says so.
#pragma once

#include "instrument/core/logbook.h"

namespace kelva {

Logbook SimulatedLogbook();

// True with the instrument's logbook in `book`. False, `book` unchanged,
// after the user was told why (a failed block is named by its address).
bool DownloadLogbook(Logbook& book);

}  // namespace kelva
