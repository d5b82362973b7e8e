#pragma once
// The element sheets the program opens by kind, and the hook through which the layers below the
// dialogs open them.
#include <QString>
#include <vector>

#include "core/object/data_item.h"
#include "platform/com/comptr.h"

class QWidget;
namespace mr::objsrv {
class IElement;
}

// Registers the sheets with the core layer's sheet hook (call once at start).
void InitPropertySheets();
// Whether a sheet exists for an element of the kind (data types: of the category; -1 any).
bool HasPropertySheet(int modelTypeId, int category = -1);
// Whether a sheet exists for the element (a data type: for its category).
bool HasElementPropertySheet(mr::objsrv::IElement* element);
// The categories that have a sheet of their own among the rows of a kind (data types), in the
// order of the rows.
std::vector<int> SheetCategories(int modelTypeId);
// Runs the sheet of the element (element null: a new element of the kind, in the package when
// one is given; a new data type is of the category; not editable: read-only): the modal result,
// -1 when it did not open.
int RunPropertySheet(mr::objsrv::IElement* element, int modelTypeId, QWidget* parent = nullptr,
                     mr::objsrv::IElement* package = nullptr, int category = -1, bool editable = true);
// Runs the sheet of a new element of the kind (the "Create New" buttons of reference groups):
// the modal result; after OK *created holds the element the sheet made (null when none).
int RunNewPropertySheet(int modelTypeId, QWidget* parent, mr::objsrv::IElement* package, int category,
                        mr::com::ComPtr<mr::objsrv::IElement>* created);
