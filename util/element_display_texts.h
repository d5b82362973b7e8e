#pragma once
// Display texts of model elements that are not simply their names, and the list images of
// port prototype rows.
#include <QString>

// "Identical", "Linear", "ScaleLinear", "TextTable", "ScaleLinearTextTable", "BitfieldTextTable"
// for the categories 0-5; empty for any other.
QString GetCompuMethodCategoryText(int category);

// The RTE event text of an event kind that has a fixed text ("Data Reception" for 46, ...);
// empty for other kinds.
QString GetRteEventKindText(int modelTypeId);

// A timing event's period in seconds as "<count> <unit>" with the largest of usec, msec and sec
// that holds it without remainder ("10 msec", "500 usec", "2 sec"; 0 gives "0 usec").
QString GetTimingPeriodText(double seconds);

// The image of a port prototype row: interface category code k (0, 1 or 2), the interface flags
// (f1 flag operation true, f2 kind 1 or 5, f3 kind 4, f4 kind 6) and the port flag (direction
// code not 0). -1 for another k.
int PortPrototypeImageIndex(int k, bool f1, bool f2, bool f3, bool f4, bool portFlag);
// The image of a service-needs row.
constexpr int kServiceNeedsImageIndex = 77;
