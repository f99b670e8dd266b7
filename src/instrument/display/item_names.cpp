/*
 * Maps item numbers to their name texts and label numbers to their label slots. ItemName indexes a
 * table with one entry per item number, where the numbers without an item hold the unused-entry
 * text. LabelText fills every label slot from the edition's texts on its first call and returns
 * references into that one static set. A number out of range gets the unused name or the extra
 * empty slot.
 */
#include "instrument/display/item_names.h"

#include "instrument/core/settings.h"
#include "text/texts.h"

namespace kelva {
namespace {

// Indexed directly by item number; 39..48 and 69..78 have no item, so they name the unused entry.
constexpr Tx kItemNames[kNumberOfItems] = {
    Tx::ItemName0,      Tx::ItemName1,      Tx::ItemName2,      Tx::ItemName3,      Tx::ItemName4,
    Tx::ItemName5,      Tx::ItemName6,      Tx::ItemName7,      Tx::ItemName8,      Tx::ItemName9,
    Tx::ItemName10,     Tx::ItemName11,     Tx::ItemName12,     Tx::ItemName13,     Tx::ItemName14,
    Tx::ItemName15,     Tx::ItemName16,     Tx::ItemName17,     Tx::ItemName18,     Tx::ItemName19,
    Tx::ItemName20,     Tx::ItemName21,     Tx::ItemName22,     Tx::ItemName23,     Tx::ItemName24,
    Tx::ItemName25,     Tx::ItemName26,     Tx::ItemName27,     Tx::ItemName28,     Tx::ItemName29,
    Tx::ItemName30,     Tx::ItemName31,     Tx::ItemName32,     Tx::ItemName33,     Tx::ItemName34,
    Tx::ItemName35,     Tx::ItemName36,     Tx::ItemName37,     Tx::ItemName38,     Tx::ItemNameUnused,
    Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused,
    Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemName49,
    Tx::ItemName50,     Tx::ItemName51,     Tx::ItemName52,     Tx::ItemName53,     Tx::ItemName54,
    Tx::ItemName55,     Tx::ItemName56,     Tx::ItemName57,     Tx::ItemName58,     Tx::ItemName59,
    Tx::ItemName60,     Tx::ItemName61,     Tx::ItemName62,     Tx::ItemName63,     Tx::ItemName64,
    Tx::ItemName65,     Tx::ItemName66,     Tx::ItemName67,     Tx::ItemName68,     Tx::ItemNameUnused,
    Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused,
    Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused, Tx::ItemNameUnused,
};

// Entry n is the text of label item kFirstLabelItem + n.
constexpr Tx kLabelTexts[kLabelCount] = {
    Tx::LabelText0,  Tx::LabelText1,  Tx::LabelText2,  Tx::LabelText3,  Tx::LabelText4,
    Tx::LabelText5,  Tx::LabelText6,  Tx::LabelText7,  Tx::LabelText8,  Tx::LabelText9,
    Tx::LabelText10, Tx::LabelText11, Tx::LabelText12, Tx::LabelText13, Tx::LabelText14,
    Tx::LabelText15, Tx::LabelText16, Tx::LabelText17, Tx::LabelText18, Tx::LabelText19,
};

struct LabelSlots {
  LabelSlot slot[kLabelCount + 1];  // the last one stays empty
  LabelSlots() {
    // Only the first kLabelCount slots are filled; the spare slot keeps its default contents and
    // is the answer for an out-of-range number.
    for (int n = 0; n < kLabelCount; ++n) slot[n].assign(Text(kLabelTexts[n]));
  }
};

}  // namespace

std::string_view ItemName(int item) {
  // A negative or too-large number gets the unused-entry name instead of a read outside the table.
  if (item < 0 || item >= kNumberOfItems) return Text(Tx::ItemNameUnused);
  return Text(kItemNames[item]);
}

const LabelSlot& LabelText(int n) {
  // Built once from the edition's texts, cut to the slot size.
  static const LabelSlots slots;
  // The spare slot lives in the same static object, so the reference stays valid after the call.
  if (n < 0 || n >= kLabelCount) return slots.slot[kLabelCount];
  return slots.slot[n];
}

}  // namespace kelva
