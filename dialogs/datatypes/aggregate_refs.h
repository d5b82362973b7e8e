#pragma once
// What the array, record, axis and characteristic table dialogs share: references to other
// elements (shown, written), the candidates of an element type and the creation commands of
// their reference rows.
#include <QString>
#include <functional>
#include <span>
#include <type_traits>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"

class QWidget;
class VMerovanDataPropPage;

namespace agg {

using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;

// The application kinds an element type can be made of (the "Create New" menu of the array's
// and the record element's type): the library's creation commands "New Boolean..." to
// "New Record...".
inline constexpr unsigned kElementTypeCommands[] = {37934, 37935, 37936, 37937, 37938};
// What the input variable type of an axis and the value type of a characteristic table refer
// to: numeric application data types ("New Value...").
inline constexpr unsigned kValueTypeCommands[] = {37935};

// The element behind a reference (null without one).
ElementPtr ReferenceObject(const VSmartPtr<VDataItemDlgData>& reference);
// What a reference edit shows: the reference's display text or "<None>".
QString ReferenceText(const VSmartPtr<VDataItemDlgData>& reference);
// "caption" + text, then the package line (packageLabel: the label's string id) with "/" and the
// package path when there is a reference.
QString ReferenceToolTip(const QString& caption, const VSmartPtr<VDataItemDlgData>& reference, int packageLabel);
// The tool tip of a control of the reference group of editId: the edit's ReferenceToolTip
// (captionId: the caption's string id), the select, create and properties buttons' own texts;
// empty for any other control.
QString ReferenceGroupToolTip(int controlId, int editId, int captionId, const VSmartPtr<VDataItemDlgData>& reference,
                              int packageLabel);

// A reference row of an aggregate's page (an axis, a characteristic table): the edit (its select,
// create and properties buttons follow at the next three ids), the caption its tool tip starts
// with (a string id), the role the referenced element answers, and the data's field.
template <class Data>
struct ReferenceRowOf {
  int edit;
  int caption;
  const mr::com::Iid* role;
  VRefField Data::*field;
};

// The row a control (its edit or one of its buttons) belongs to; null for none.
template <class Data>
const ReferenceRowOf<Data>* RowOfControl(std::span<const ReferenceRowOf<Data>> rows, int controlId) {
  for (const ReferenceRowOf<Data>& r : rows)
    if (controlId >= r.edit && controlId <= r.edit + 3) return &r;
  return nullptr;
}

// The tool tip of a control of one of the rows (ReferenceGroupToolTip); empty for any other.
template <class Data>
QString RowsToolTip(std::span<const ReferenceRowOf<std::type_identity_t<Data>>> rows, const Data& data, int controlId, int packageLabel) {
  const ReferenceRowOf<Data>* row = RowOfControl(rows, controlId);
  if (!row) return {};
  return ReferenceGroupToolTip(controlId, row->edit, row->caption, (data.*(row->field)).Get(), packageLabel);
}

// The row's edit is read-only, and so is its properties button without a reference.
template <class Data>
bool RowLocksControl(std::span<const ReferenceRowOf<std::type_identity_t<Data>>> rows, const Data& data, int controlId) {
  const ReferenceRowOf<Data>* row = RowOfControl(rows, controlId);
  return row && (controlId == row->edit || (controlId == row->edit + 3 && !(data.*(row->field)).Get()));
}

// Writes a reference property of e: the reference's element (which must answer the role iid;
// false when it has no element or lacks the role) unless e refers to that element already;
// without a reference the property is cleared when it is set (always, when clearAlways).
bool WriteReference(mr::objsrv::IElement* e, mr::objsrv::Prop prop, const VSmartPtr<VDataItemDlgData>& reference,
                    const mr::com::Iid& role, bool clearAlways = false);

// Writes the references of the rows into e in their order (WriteReference); false at the first
// that has no element or lacks its role.
template <class Data>
bool WriteRows(std::span<const ReferenceRowOf<std::type_identity_t<Data>>> rows, const Data& data, mr::objsrv::IElement* e) {
  for (const ReferenceRowOf<Data>& r : rows) {
    const VRefField& field = data.*(r.field);
    if (!WriteReference(e, field.Property(), field.Get(), *r.role)) return false;
  }
  return true;
}

// The application data types (boolean, string, numeric, array, record) an element of self may
// have as its type: self itself and every type that contains self, directly or through its own
// elements, are left out (self null: none left out). In item order.
void CollectElementTypeCandidates(mr::objsrv::IElement* self, VDataItemDlgDataList* list);

// Every element of a kind that accept takes (none: all), in item order, as loaded references.
void CollectElementsOfKind(int kindId, VDataItemDlgDataList* list,
                           const std::function<bool(mr::objsrv::IElement*)>& accept = {});


// The numeric application data types (category 11): what the input variable type of an axis
// and the value type of a characteristic table refer to.
bool IsNumericApplicationType(mr::objsrv::IElement* dataType);
VDataItemDlgDataList NumericApplicationTypes();

// A new application data type of the category in the package (its tag follows the category).
ElementPtr CreateDataType(const VSmartPtr<VDataItem>& package, const QString& name, int category);

// Reads an integer property; the preset when the element has no value.
int ReadInt(mr::objsrv::IElement* e, mr::objsrv::Prop prop, int preset);
QString ReadText(mr::objsrv::IElement* e, mr::objsrv::Prop prop);
ElementPtr ReadRef(mr::objsrv::IElement* e, mr::objsrv::Prop prop);

// A data type configuration marked embedded (its sheet then has no package and description).
bool IsEmbeddedConfig(const VSmartPtr<VDialogConfig>& config);

// The detail object of a data type when it answers the role (null otherwise).
ElementPtr DetailOf(mr::objsrv::IElement* dataType, const mr::com::Iid& role);
// The same for a type the dialog edits: null when the type has no detail or its detail answers
// another role; any other failure raises.
ElementPtr DetailInRole(mr::objsrv::IElement* dataType, const mr::com::Iid& role);

}  // namespace agg

class QAbstractItemView;
class QComboBox;

namespace agg {
// Selects the row alone (the list's own selection adds to what is selected), focuses and shows
// it; row -1 selects nothing.
void SelectOnly(QAbstractItemView* list, int row);
}  // namespace agg
