// Help -> Keys: a table of the bezel keys and the keyboard keys that press
// them.
#pragma once

class QDialog;
class QWidget;

namespace kelva {

// The dialog, modeless, deleted when closed.
QDialog* CreateKeysDialog(QWidget* parent);

}  // namespace kelva
