#pragma once
// The element sheets the program opens by kind, and the hook through which the layers below the
// sheets open them. Declared here; their table, which includes every sheet, is
// element_sheets.cpp beside this file, at the level of the sheets and in their library. The
// framework cannot include this header (the level gate refuses it): it opens sheets through the
// core layer's sheet hooks (core/object/neighbours/property_dialogs.h) that InitPropertySheets
// installs.
#include <QString>
#include <functional>
#include <vector>

#include "core/object/data_item.h"
#include "platform/com/comptr.h"

class VDialogConfig;

class QWidget;
namespace mr::objsrv {
class IElement;
}

class VDialogData;

// The one sheet registry: each sheet is registered once, keyed by the element kind and the value
// of the kind's own sub-kind property (the category of a data type, the value kind of a
// constant, the interface kind of a port interface, the component kind of a component type).
struct VSheetRegistration {
  int kind;
  int subKind;  // -1: every element of the kind
  QString name;  // the sheet's class name
};
// The value of the element's sub-kind property, -1 for a kind without one (or when the element
// leaves it out).
int SheetSubKindOf(mr::objsrv::IElement* element);
// Every registered sheet, in registry order.
std::vector<VSheetRegistration> RegisteredSheets();

// Registers the sheets with the core layer's sheet hook (call once at start).
void InitPropertySheets();
// Whether a sheet exists for an element of the kind (of the sub-kind; -1 any).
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
// Runs the sheet of the data's kind and sub-kind on dialog data its owner holds (an embedded
// constant, the element type of an array, structure or union): the modal result, -1 for data
// without a sheet of that form.
int RunDataPropertySheet(VDialogData* data, QWidget* parent);
// prepare, when given, presets the configuration before the sheet opens.
int RunNewPropertySheet(int modelTypeId, QWidget* parent, mr::objsrv::IElement* package, int category,
                        mr::com::ComPtr<mr::objsrv::IElement>* created,
                        const std::function<void(VDialogConfig*)>& prepare = {});
