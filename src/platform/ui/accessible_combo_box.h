#pragma once

class QComboBox;

namespace yyf {

// Qt names a drop-down list on Linux by its current item and leaves the
// name to a label relation, so a list without a label ("驱动器") is read
// with no name and the others as "A4". A box given here is read by its
// accessible name instead; its choice is its value, its text and the
// selected item of the list it drops down.
void ReadByAccessibleName(QComboBox* box);

}  // namespace yyf
