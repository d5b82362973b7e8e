#pragma once
// What the port interface sheets share: the ids of their controls, the data and the sheet of
// every interface kind, the name rules of children, and the data type given to new children.
// The list page of their children is the framework's (dialogs/framework/child_list_page.h).
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/object/workspace_access.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/popup_child_list.h"
#include "dialogs/framework/typed_page.h"
#include "platform/gui/report_list.h"

namespace interface_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kServiceCheck = 16302;
}  // namespace interface_ctl


// What the data of every port interface kind shares: the service flag (a new interface takes it
// from its configuration), the checks of the name, the creation of the element in the data's
// package, and the store of the interface's own fields with the announcement of a changed
// service flag.
class VPortInterfaceDlgData : public VDialogData {
 public:
  explicit VPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  std::vector<VBoundField*> BoundFields() override { return {&service}; }
  // Whether the last store changed the service flag of an existing interface.
  bool ServiceFlagChanged() const { return serviceChanged_; }

  VBoolField service{interface_ctl::kServiceCheck, mr::objsrv::Prop::IsService};

 protected:
  // The name (missing: a message naming the kind; under the short-name rule when asked), the
  // data's own rules, then no other port interface of that name: -1, or the control to focus.
  int ValidateInterface(bool shortNameRule);
  // A new interface is made with the object server's interface kind code in the data's package;
  // then what every data stores, the interface's fields and its children (`storeChildren` over
  // the element), all under one read access. False when nothing was stored; the children of a
  // read-only interface are left as they are.
  bool StoreInterface(bool complete, int kindCode, const std::function<void(mr::objsrv::IElement*)>& storeChildren);
  // The element is of the data's kind (checked before the fields are written).
  virtual bool IsOwnKind() const { return true; }

 private:
  bool CreateInterface(int kindCode);
  bool serviceChanged_ = false;
};

// The short name of an element (empty when it has none).
QString ElementName(mr::objsrv::IElement* element);
// The category of a data type (-1 when it has none).
int CategoryOfType(mr::objsrv::IElement* type);
// The children of an owner's lists, list after list, for the names they share.
template <class... Lists>
VDialogDataList ChildrenOf(const Lists&... lists) {
  VDialogDataList all;
  const auto take = [&all](const auto& list) {
    for (const auto& child : list) all.emplace_back(child.Get());
  };
  (take(lists), ...);
  return all;
}
// Shows "Cannot save %s. The %s already contains an object with name '%s'." for a child.
void ShowChildNameTaken(const VDialogData& child, const VDialogData& parent, const QString& name,
                        bool lowerCase = false);
// No sibling other than the child has the name (letter case aside): -1; else the message that
// the parent already holds one (the kinds in lower case where asked) and the name edit's id.
template <class Siblings>
int CheckSiblingName(const VDialogData& child, const VDialogData& parent, const Siblings& siblings,
                     const QString& name, int nameId, bool lowerCaseKinds = false) {
  for (const auto& other : siblings)
    if (other && other.Get() != &child && QString::compare(other->GetName(), name, Qt::CaseInsensitive) == 0) {
      ShowChildNameTaken(child, parent, name, lowerCaseKinds);
      return nameId;
    }
  return -1;
}
// What the name check of a child edited in its interface's sheet takes in besides the short-name
// rule and its siblings.
struct VChildNameRules {
  bool readOnlyReferences = false;  // no read-only element refers to the child
  bool lowerCaseKinds = false;      // the message names the kinds in lower case
};
// The name checks of such a child: the short-name rule, the rules asked, then no sibling that
// `siblingsOf` gives of the parent (none without a parent) has the name. -1, or the control.
template <class Parent, class SiblingsOf>
int CheckChildName(VDialogData& child, const Parent* parent, SiblingsOf siblingsOf, int nameId,
                   VChildNameRules rules = {}) {
  const QString& name = child.GetName();
  if (const int r = child.CheckShortName(name, nameId); r != -1) return r;
  if (rules.readOnlyReferences)
    if (const int r = child.CheckReadOnlyReferences(name, nameId); r != -1) return r;
  if (!parent) return -1;
  return CheckSiblingName(child, *parent, std::invoke(siblingsOf, *parent), name, nameId, rules.lowerCaseKinds);
}
// Whether a child is editable: as given, else as its parent is (a child of no parent is).
inline bool ChildEditable(const VDialogData* parent, std::optional<bool> editable) {
  return editable.value_or(!parent || !parent->IsReadOnly());
}
// The load a child of an interface starts with: what every data loads, then the fields of a
// child the model holds. False when that load fails or the element does not answer Role.
template <class Role>
bool LoadChildFields(VDialogData& child, bool complete) {
  if (!child.VDialogData::Load(complete)) return false;
  if (!child.HasElement()) return true;
  if (!child.GetElement().As<Role>()) return false;
  child.LoadFields(child.GetElement().Get());
  return true;
}
// The data type new data elements get: the first implementation value type "uint64", else the
// first data type that is no axis or characteristic table (none without one).
VSmartPtr<VDataItem> DefaultElementDataType();
// Every data type of the workspace whose category is none of the given ones, loaded for a
// selection dialog.
VDataItemDlgDataList DataTypesWithout(std::initializer_list<int> categories);
// Chooses an element's data type among the field's candidates in a selection that offers no
// "<None>": confirming with nothing chosen clears the type only when clearOnEmpty. True when the
// type changed.
bool SelectDataTypeWithoutNone(VRefField* field, QWidget* parent, bool clearOnEmpty);
// The same for the reference row of a nested page, which then shows the new type.
bool SelectDataTypeOnPage(VMerovanDataNestedPropPage* page, int editId, bool clearOnEmpty);
// Whether the text is a decimal number of at most 0..4294967295 (an empty text is).
bool IsUnsigned32Text(const QString& text);

// The "..." buttons of reference rows as narrow as their text, so that the edits beside them
// keep the width of a nested sheet.
void NarrowSelectButtons(QWidget* page, std::initializer_list<int> ids);

// Puts a separator between the library categories of a "Create New" menu's commands (the
// application and the implementation kinds of data types).
void SeparateCreationCategories(QWidget* page, int createId);

// The sheet of a port interface: its own pages, then the package and the description; a new
// interface, once stored, is announced to every view.
class VInterfacePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  void NotifyStored() override;

 protected:
  VInterfacePropSheet(VDialogData* data, QWidget* parent) : VMerovanDataPropSheet(VSmartPtr<VDialogData>(data), parent) {}
  // Adds the interface's own pages (a page left null is skipped), the package and the
  // description pages, and prepares the properties of the element the configuration names.
  void AddInterfacePages(std::initializer_list<VMerovanDataPropPage*> own, const VSmartPtr<VDialogConfig>& config);
};

// A child of an interface edited in the nested sheet beside its list (a data element, a
// calibration element, a trigger, ...): it keeps its interface, a new one starts from the name
// given (if any), and the interface's store writes it.
// Without `editable` the child is editable as its parent is. A child that needs nothing more
// to start takes this constructor as its own (using VInterfaceChildDlgData::VInterfaceChildDlgData).
template <class Derived, class Parent, int CaptionId, class Base = VDialogData>
class VInterfaceChildDlgData : public VDlgDataOf<Derived, Base, CaptionId> {
 public:
  bool Store(bool) override { return true; }

  VInterfaceChildDlgData(Parent* parent, const VSmartPtr<VDataItem>& item, std::optional<bool> editable,
                         const QString& newName = {})
      : VDlgDataOf<Derived, Base, CaptionId>(item, parent, ChildEditable(parent, editable)), parent_(parent) {
    if (!item && !newName.isEmpty()) this->name_ = newName;
  }
  // A new child with the values of another element of its kind (a pasted one): every value is
  // the child's own, written when the interface stores.
  void LoadSettingsFrom(mr::objsrv::IElement* element) {
    if (!element) return;
    VWspReadAccess access;
    this->LoadFields(element);
    for (VBoundField* f : this->BoundFields()) f->ForgetLoad();
  }

 protected:
  Parent* parent_;
};
