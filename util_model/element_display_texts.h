#pragma once
// Display texts of model elements that are not simply their names, and the list images of
// port prototype rows.
#include <set>

#include <QString>

namespace mr::objsrv {
class IElement;
}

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

// The text of an RTE event (or connector) for lists and messages: the fixed text of its kind,
// the period of a timing event, "<first> >> <second>" for connectors and port connections, else
// its name. A null element gives the empty text. Model failures raise mr::com::ComError.
QString GetRteEventDescription(mr::objsrv::IElement* element);
// The attached text of a data type's value category object (application or implementation
// value): its text when its flag is set, else empty; "???" for a null element.
QString GetAttachedValueText(mr::objsrv::IElement* element);
// The name of a data type, or for an axis entry the name of the data type of its individual
// axis or of its shared axis; empty for a null element or another kind.
QString GetAxisOrDataTypeName(mr::objsrv::IElement* element);
// Inserts the names of the elements the element refers to (each once, sorted).
void CollectReferencedTexts(mr::objsrv::IElement* element, std::set<QString>& texts);
