// "Primary flight selection": the three default primary flight layouts.
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

namespace {

// Each handler passes one layout code to InstallDefaultPanel; the three lines differ only in that
// code.
void InstallVfr() { InstallDefaultPanel(kLayoutVfr); }
void InstallIfr() { InstallDefaultPanel(kLayoutIfr); }
void InstallBlank() { InstallDefaultPanel(kLayoutBlank); }

const MenuEntry kPrimaryEntries[] = {
    {Tx::PrimaryVfr, 0, nullptr, &InstallVfr, nullptr, nullptr},
    {Tx::PrimaryIfr, 0, nullptr, &InstallIfr, nullptr, nullptr},
    {Tx::PrimaryHideAll, 0, nullptr, &InstallBlank, nullptr, nullptr},
};

}  // namespace

// The count of 3 must match kPrimaryEntries. The entries have no value or step routines, so
// selecting a line only runs its handler.
const MenuTable kPrimaryFlightTable = {kPrimaryEntries, 3, true, Tx::MenuTitlePrimary};

}  // namespace kelva
