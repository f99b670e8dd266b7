// The Development menu (shown only with the marker file KMRTVW.Q57 in the
// data folder): the source table generators, the factory image and the View
// RAM window. The tables are made from the layout the simulated instrument
// holds now, switched on or not.
//
// Where they write: "Save positions" and "Make E2 ROM file" to fixed names in
// the current working directory, the page tables to the file chosen in the
// save dialog. Only the chosen file name (without its last four characters)
// goes into the text, as the table's name; nothing of the layout data ever
// becomes part of a path. Every file is replaced whole or not at all; a file
// that cannot be written is reported and left as it was.
#pragma once

namespace kelva {

// "Save positions": Itemlocations.pas and E2Itemlocations.pas.
void Button6Click();
// "Make E2 ROM file": the factory image as e2.rom.
void Button7Click();
// "Save EMS page 1" / "Save EMS page 2".
void Button9Click();
void Button11Click();
// "Save PFlight page 1" / "Save PFlight page 2".
void Button10Click();
void Button12Click();

}  // namespace kelva
