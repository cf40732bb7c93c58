#pragma once

namespace zentavo {

class LapListBox;

// What assistive technology (a screen reader, through AT-SPI) is told of the home-made widgets,
// as it is told of the standard widgets they stand for: a lap list is a list whose rows are
// list items with their text and their selection, a clock is read-only text.

// Makes the widgets known to Qt's accessibility; the widgets' constructors call it.
void installAccessibleWidgets();

// What a lap list tells while assistive technology listens (each does nothing otherwise):
// rows from |firstRow| on were inserted, moved or removed; |row| was appended; the selected
// or current row changed from the ones given.
void lapListRowsMoved(LapListBox* list, int firstRow);
void lapListRowAppended(LapListBox* list, int row);
void lapListSelectionChanged(LapListBox* list, int previousSelected, int previousCurrent);

}  // namespace zentavo
