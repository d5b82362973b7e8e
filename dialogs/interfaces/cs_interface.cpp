/*
 * Edits client/server port interfaces: an interface owns application errors and operations, and an
 * operation owns arguments and refers to some of the interface's errors. Loading reads the errors
 * before the operations, because an operation resolves its references against the errors already
 * in the list. A nested sheet's complete Store just enters the error or operation in its
 * interface; the interface's own Store then writes all of them in an order that keeps those
 * references valid. Arguments are edited in place through a table of column functions, while
 * errors and operations have sheets of their own. Validate returns -1 or the number of the control
 * to blame.
 */
#include "dialogs/interfaces/cs_interface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "core/bo/data_type_categories.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

// The buttons carry VPopupChildList's own numbers, and the operations table below uses the same
// three. They do not collide, since each table belongs to a separate page with its own
// VPopupChildList.
constexpr VControlSpec kCSInterfaceControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {interface_ctl::kServiceCheck, VCtl::Check, "Is service interface", 1, 1, 3},
    {16260, VCtl::Label, "Application Errors:", 2, 0, 4},
    {cs_ctl::kErrorList, VCtl::ReportList, "", 3, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {VPopupChildList::kNew, VCtl::Button, "New...", 4, 0},
    {VPopupChildList::kEdit, VCtl::Button, "Edit...", 4, 2},
    {VPopupChildList::kDelete, VCtl::Button, "Delete", 4, 3},
};

constexpr VControlSpec kOperationsControls[] = {
    {cs_ctl::kOperationList, VCtl::ReportList, "", 0, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {VPopupChildList::kNew, VCtl::Button, "New...", 1, 0},
    {VPopupChildList::kEdit, VCtl::Button, "Edit...", 1, 2},
    {VPopupChildList::kDelete, VCtl::Button, "Delete", 1, 3},
};

// The grid fills columns 0 to 4 and the list of errors stands beside it in column 5. When the
// sheet is widened the grid takes the room and the error list just moves along; in height both
// grow.
constexpr VControlSpec kOperationControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 5, kAnchorStretchX},
    {cs_ctl::kDiagnosticCheck, VCtl::Check, "Diagnostic Argument Integrity", 1, 1, 5},
    {16278, VCtl::Label, "Argument Prototypes:", 2, 0, 4},
    {16260, VCtl::Label, "Application Errors:", 2, 5},
    {cs_ctl::kArgumentGrid, VCtl::ItemView, "", 3, 0, 5, kAnchorStretchX | kAnchorStretchY},
    {cs_ctl::kPossibleErrors, VCtl::CheckList, "", 3, 5, 1, kAnchorMoveX | kAnchorStretchY},
    {VInPlaceChildGrid::kNew, VCtl::Button, "New", 4, 0},
    {VInPlaceChildGrid::kMoveUp, VCtl::Button, "Up", 4, 1},
    {VInPlaceChildGrid::kMoveDown, VCtl::Button, "Down", 4, 2},
    {VInPlaceChildGrid::kDelete, VCtl::Button, "Delete", 4, 3},
};

constexpr VControlSpec kApplicationErrorControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {16272, VCtl::Label, "Code:", 0, 2, 1, kAnchorMoveX},
    {cs_ctl::kCodeEdit, VCtl::Edit, "", 0, 3, 1, kAnchorMoveX},
};

// A value outside the field's entries gives an empty text rather than a wrong one.
QString EnumTextOf(const VEnumField& field) {
  const VEnumEntry* e = field.Entry();
  return e ? QString::fromLatin1(e->text) : QString();
}

// The comparison is exact, including case; a text that matches no entry yields the caller's
// fallback.
int EnumCodeOf(std::span<const VEnumEntry> entries, const QString& text, int other) {
  for (const VEnumEntry& e : entries)
    if (text == QLatin1String(e.text)) return e.value;
  return other;
}

// The argument grid's columns: the texts of an argument and what it takes from an edit.
VArgumentPrototypeDlgData& ArgumentOf(VDialogData& child) { return static_cast<VArgumentPrototypeDlgData&>(child); }
// The casts are unchecked. They hold because the column table is used with one list, the arguments
// of an operation; reusing a column for other children would break them.
const VArgumentPrototypeDlgData& ArgumentOf(const VDialogData& child) {
  return static_cast<const VArgumentPrototypeDlgData&>(child);
}
// The calibration access offers its first three entries (the fourth is the text of none).
constexpr std::span<const VEnumEntry> kAccessChoices(kArgumentAccessValues, 3);

QString DirectionText(const VDialogData& a) { return EnumTextOf(ArgumentOf(a).direction); }
QString TypeText(const VDialogData& a) { return ArgumentOf(a).DataTypeText(); }
QString AccessText(const VDialogData& a) { return EnumTextOf(ArgumentOf(a).calibrationAccess); }
QString PolicyText(const VDialogData& a) { return EnumTextOf(ArgumentOf(a).policy); }
QString ArgumentNameText(const VDialogData& a) { return a.GetName(); }

// A text that is no direction ends up as 2, which SignatureText shows as "Out".
bool TakeDirection(VDialogData& a, const QString& text) {
  ArgumentOf(a).direction.Set(EnumCodeOf(kArgumentDirectionValues, text, 2));
  return true;
}
// Matches against the choices offered, so the text of the fourth entry is not recognised and gives
// 1, like any other unknown text.
bool TakeAccess(VDialogData& a, const QString& text) {
  ArgumentOf(a).calibrationAccess.Set(EnumCodeOf(kAccessChoices, text, 1));
  return true;
}
// The fallback 0 is the one policy that VArgumentPrototypeDlgData::Validate accepts with every
// data type.
bool TakePolicy(VDialogData& a, const QString& text) {
  ArgumentOf(a).policy.Set(EnumCodeOf(kArgumentPolicyValues, text, 0));
  return true;
}
// The text is the data type's path.
bool TakeType(VDialogData& a, const QString& path) {
  // SetElement is reached only if there is a model, the path resolves and the result is not null;
  // otherwise the edit is refused and the field is not touched. The read access covers both the
  // lookup and the taking over of the type.
  VWspReadAccess access;
  ComPtr<IElement> type;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  return model && SUCCEEDED(model->FindByPath(path, &type)) && type && ArgumentOf(a).dataType.SetElement(type.Get());
}
// A name the argument refuses (its message shown) is put back.
bool TakeArgumentName(VDialogData& a, const QString& name) {
  // The new name has to be set before the check, because Validate reads it from the argument
  // itself. Validate looks at the policy as well, so a policy that does not suit the data type
  // also makes a rename fall back to the old name.
  const QString old = a.GetName();
  a.SetName(name);
  if (a.Validate() == -1) return true;
  a.SetName(old);
  return false;
}

// A kChoice column offers the entries given last in its row, kChosen gets its text from the
// chooser installed by the operation page, and kText takes what is typed. The take function stores
// the result in the argument and tells whether it was accepted.
constexpr VGridColumn kArgumentColumns[] = {
    {"Direction", 60, &DirectionText, VGridColumn::kChoice, &TakeDirection, kArgumentDirectionValues},
    {"Data Type", 100, &TypeText, VGridColumn::kChosen, &TakeType},
    {"Calibration Access", 115, &AccessText, VGridColumn::kChoice, &TakeAccess, kAccessChoices},
    {"ImplPolicy", 130, &PolicyText, VGridColumn::kChoice, &TakePolicy, kArgumentPolicyValues},
    {"Name", 100, &ArgumentNameText, VGridColumn::kText, &TakeArgumentName},
};
// The cs_ctl column numbers are indexes into this table. Each column has a take function of its
// own, so comparing them proves the position: moving a row without changing its number stops the
// build.
static_assert(kArgumentColumns[cs_ctl::kDirectionColumn].take == &TakeDirection &&
              kArgumentColumns[cs_ctl::kTypeColumn].take == &TakeType &&
              kArgumentColumns[cs_ctl::kAccessColumn].take == &TakeAccess &&
              kArgumentColumns[cs_ctl::kPolicyColumn].take == &TakePolicy &&
              kArgumentColumns[cs_ctl::kArgumentNameColumn].take == &TakeArgumentName);

}  // namespace

// ---- application error

VApplicationErrorDlgData::VApplicationErrorDlgData(VCSPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                                                   std::optional<bool> editable)
    : VInterfaceChildDlgData(parent, item, editable) {
  // Proposes one more than the highest code in the interface and fills no gaps: with codes 1, 4
  // and 2 the value goes 1, 2, 5 and stays 5. An E_OK with code 0 does not count, so the first
  // ordinary error gets 1. If 63 is taken the proposal is 64, which Validate refuses until the
  // user enters another code.
  int code = 1;
  if (parent)
    for (const auto& e : parent->ApplicationErrors())
      if (e->errorCode.Get() >= code) code = e->errorCode.Get() + 1;
  errorCode.Set(code);
}

bool VApplicationErrorDlgData::Load(bool complete) {
  // A complete load of an error that belongs to an interface reads nothing, so edits not yet
  // written survive it. The interface's reader passes false and thereby gets the values from the
  // model.
  if (complete && parent_) return true;
  VWspReadAccess access;
  return LoadChildFields<mr::objsrv::IApplicationError>(*this, false);
}

bool VApplicationErrorDlgData::Store(bool) {
  // An error of an interface is written by the interface's Store (its field of errors).
  if (parent_) {
    // An error made in its sheet joins the interface here; one that was already listed is not
    // entered twice.
    if (!parent_->HasApplicationError(this)) parent_->AddApplicationError(VSmartPtr<VApplicationErrorDlgData>(this));
    return true;
  }
  // An error without a parent is written straight away, but it must already have an element, as
  // none is created here.
  if (!HasElement() || !VDialogData::Store(false)) return false;
  StoreFields(GetElement().Get());
  return true;
}

int VApplicationErrorDlgData::Validate() {
  constexpr int kName = interface_ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  // Upper and lower case count, so changing "Busy" to "busy" is a rename. An unchanged name skips
  // the clash check, which lets an element from the files keep its name even if a sibling shares
  // it.
  const bool renamed = !HasElement() || QString::compare(name_, ElementName(GetElement().Get()), Qt::CaseSensitive) != 0;
  if (renamed && parent_)
    if (const int r = parent_->CheckChildNameClash(this, name_); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  const int code = errorCode.Get();
  // Code 0 and the name E_OK belong together: E_OK with 0 passes, E_OK with 3 fails, and any other
  // name needs a code from 1 to 63, both ends included.
  const bool ok = name_ == QLatin1String("E_OK") ? code == 0 : code >= 1 && code <= 63;
  if (!ok) {
    ShowErrorMessage(interface_text::kErrorCodeRange);
    // A code of 0 gets here only with a name other than E_OK, so the name is blamed; for E_OK with
    // 3 or another name with 64 it is the code.
    return code == 0 ? kName : cs_ctl::kCodeEdit;
  }
  return -1;
}

// ---- argument

VArgumentPrototypeDlgData::VArgumentPrototypeDlgData(VOperationPrototypeDlgData* parent, const VSmartPtr<VDataItem>& item,
                                                     std::optional<bool> editable)
    : VInterfaceChildDlgData(parent, item, editable) {
  // The grid shows a new argument "In": its file says so too, as tools that read it expect.
  direction.WriteWhenLeftOut();
}

// The parameter is ignored: unlike errors and operations, an argument is read from the model on
// every load, which would discard unsaved edits.
bool VArgumentPrototypeDlgData::Load(bool) {
  VWspReadAccess access;
  return LoadChildFields<mr::objsrv::IArgument>(*this, false);
}

QString VArgumentPrototypeDlgData::DataTypeText() const {
  return dataType ? dataType->GetDisplayName() : QStringLiteral("<none>");
}

// Checks the name among the operation's arguments first, then whether the policy suits the data
// type. A missing type is no objection here; the operation's Validate deals with that.
int VArgumentPrototypeDlgData::Validate() {
  if (const int r = CheckChildName(*this, parent_, &VOperationPrototypeDlgData::Arguments, interface_ctl::kNameEdit,
                                   {.lowerCaseKinds = true});
      r != -1)
    return r;
  if (policy.Get() == 0) return -1;
  ComPtr<IElement> type = dataType.Element();
  ComPtr<IElement> resolved;
  // A type that is missing or cannot be resolved leaves nothing to judge, so it passes.
  if (!type || FAILED(ResolveTypeReference(type.Get(), &resolved)) || !resolved) return -1;
  // The category is taken from the resolved type, not from the reference. With a policy other than
  // 0, a reference that leads to a record passes, while one that leads to a plain number is
  // refused.
  const int category = CategoryOfType(resolved.Get());
  // Arrays, records and unions are the complex types.
  if (!IsArrayCategory(category) && !IsRecordCategory(category) && !IsUnionCategory(category)) {
    ShowErrorMessage(interface_text::kVoidPolicyNeedsComplexType, {name_});
    return cs_ctl::kArgumentGrid;
  }
  return -1;
}

// ---- operation

VOperationPrototypeDlgData::VOperationPrototypeDlgData(VCSPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                                                       std::optional<bool> editable)
    : VInterfaceChildDlgData(parent, item, editable) {
  // The order of arguments is part of an operation, hence KeepsOrder. The reader gives each
  // argument its owner before loading it, and returns a null pointer for one that fails to load.
  arguments.KeepsOrder().SetReader([](VOperationPrototypeDlgData* owner, IElement* e, bool) {
    VSmartPtr<VArgumentPrototypeDlgData> argument(
        new VArgumentPrototypeDlgData(owner, GetDataManager()->CreateTypedDataItem(e)));
    return argument->Load(false) ? argument : VSmartPtr<VArgumentPrototypeDlgData>();
  });
}

// The copy constructor takes over the list with pointers to the same arguments, so they are cloned
// afterwards; otherwise an edit in the copy would change the original. The possible errors are not
// cloned: they refer to errors owned by the interface, which copy and original share.
VSmartPtr<VDialogData> VOperationPrototypeDlgData::Clone() const {
  VSmartPtr<VOperationPrototypeDlgData> copy(new VOperationPrototypeDlgData(*this));
  copy->arguments.CloneChildren();
  return VSmartPtr<VDialogData>(copy.Get());
}

// Takes over everything an operation holds beyond the general dialog data. The arguments are
// cloned once more after the assignment, so that this operation and the source do not go on
// sharing them.
void VOperationPrototypeDlgData::AssignOwn(const VOperationPrototypeDlgData& from) {
  diagnosticArgumentIntegrity = from.diagnosticArgumentIntegrity;
  arguments = from.arguments;
  arguments.CloneChildren();
  possibleErrors_ = from.possibleErrors_;
}

bool VOperationPrototypeDlgData::Load(bool complete) {
  // An operation held by an interface keeps its unsaved edits on a complete load; real reading is
  // asked for with false, as the interface's reader does.
  if (complete && parent_) return true;
  VWspReadAccess access;
  if (!VDialogData::Load(false)) return false;
  if (!HasElement()) return true;
  IElement* element = GetElement().Get();
  if (!GetElement().As<mr::objsrv::IOperation>()) return false;
  diagnosticArgumentIntegrity.Load(element);
  arguments.Load(this, element, editable_);
  // The possible errors can be found only through the interface, so an operation without one
  // counts as not loaded, although its own fields and arguments have been read.
  if (!parent_) return false;
  // Each reference is turned into the interface's own error object, so the interface must have
  // loaded its errors by now. A target that is not among them gives null.
  possibleErrors_.Load(element, [this](IElement* target) { return parent_->FindApplicationError(target); });
  return true;
}

// Works in two stages. A complete Store, with a parent, just makes sure the interface lists the
// operation and writes nothing to the model. The interface's Store later calls this with false,
// and then the operation writes itself.
bool VOperationPrototypeDlgData::Store(bool complete) {
  if (parent_ && !parent_->HasOperation(this)) parent_->AddOperation(VSmartPtr<VOperationPrototypeDlgData>(this));
  if (complete && parent_) return true;
  // A new operation gets its model element here, which needs a name and an interface that already
  // has an element. The element must be set before the base Store and the field stores below, as
  // they write to it.
  if (!HasElement()) {
    if (name_.isEmpty() || !parent_ || !parent_->HasElement()) return false;
    ComPtr<IElement> created;
    ThrowIfFailed(parent_->GetElement()->CreateChild(kind::kOperation, name_, -1, &created));
    if (!created) return false;
    SetElement(created);
  }
  if (!VDialogData::Store(false)) return false;
  IElement* element = GetElement().Get();
  diagnosticArgumentIntegrity.Store(element);
  // Arguments without a data type are not made; the others stand in the model in the grid's order.
  arguments.Store(
      element, [](VArgumentPrototypeDlgData* a, IElement* e) { a->StoreFields(e); },
      [](VArgumentPrototypeDlgData* a) { return bool(a->dataType); });
  // The references to the errors the user took out go, those to the errors ticked come last; the
  // others stay where the file has them (one the workspace cannot resolve among them).
  possibleErrors_.Store(element);
  return true;
}

int VOperationPrototypeDlgData::Validate() {
  constexpr int kName = interface_ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  // Runs whether or not the name was changed, unlike the clash check that follows.
  if (const int r = CheckReadOnlyReferences(name_, kName); r != -1) return r;
  const bool renamed = !HasElement() || QString::compare(name_, ElementName(GetElement().Get()), Qt::CaseSensitive) != 0;
  if (renamed && parent_)
    if (const int r = parent_->CheckChildNameClash(this, name_); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  // The first argument that objects ends the check. Whatever control it names, the grid is
  // returned, since that is where the operation's sheet shows its arguments.
  for (const auto& a : arguments.Get()) {
    if (const int r = a->Validate(); r != -1) return cs_ctl::kArgumentGrid;
    // A new argument without a data type could not be written; one of the files that lacks its
    // type stays as it is.
    if (!a->dataType && (!a->HasElement() || a->dataType.IsDirty())) {
      // Refused are a new argument without a type and one from the files whose type field was
      // changed and is now empty; one that came without a type and was not touched passes. Both
      // names go into the message because the sheet may be closed when the interface is checked.
      ShowErrorMessage(interface_text::kArgumentTypeMissing, {name_, a->GetName()});
      return cs_ctl::kArgumentGrid;
    }
  }
  return -1;
}

// Adding an argument that is already in the list does nothing.
void VOperationPrototypeDlgData::AddArgument(const VSmartPtr<VArgumentPrototypeDlgData>& argument) {
  if (!HasArgument(argument.Get())) arguments.Add(VSmartPtr<VDialogData>(argument.Get()));
}

bool VOperationPrototypeDlgData::HasArgument(const VDialogData* argument) const { return arguments.IndexOf(argument) >= 0; }

bool VOperationPrototypeDlgData::HasPossibleError(const VApplicationErrorDlgData* error) const {
  return possibleErrors_.Contains(error);
}

void VOperationPrototypeDlgData::AddPossibleError(const VSmartPtr<VApplicationErrorDlgData>& error) {
  possibleErrors_.Add(error);
}

void VOperationPrototypeDlgData::RemovePossibleError(const VApplicationErrorDlgData* error) {
  possibleErrors_.Remove(error);
}

// Builds the line shown for an operation in the interface's list. An operation Read with an input
// argument id of type uint8 and the error E_BUSY reads "Read(In uint8 id) [E_BUSY]"; without
// arguments and errors it is "Read() []".
QString VOperationPrototypeDlgData::SignatureText() const {
  QStringList shown, errors;
  for (const auto& a : arguments.Get()) {
    const int d = a->direction.Get();
    const QString direction = d == 0 ? QStringLiteral("In") : d == 1 ? QStringLiteral("InOut") : QStringLiteral("Out");
    shown << direction + u' ' + a->DataTypeText() + u' ' + a->GetName();
  }
  for (const auto& e : possibleErrors_.Get()) errors << e->GetName();
  // All three texts go into one arg call, which replaces the markers in a single pass; chained
  // calls would also replace a "%2" that happened to stand in a name.
  return QStringLiteral("%1(%2) [%3]").arg(name_, shown.join(QStringLiteral(", ")), errors.join(QStringLiteral(", ")));
}

// ---- interface

VCSPortInterfaceDlgData::VCSPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config) {
  // Both readers create the child with this interface as parent and call Load(false), because a
  // complete load of a child with a parent would read nothing. A child that cannot be loaded comes
  // back as a null pointer.
  applicationErrors.SetReader([](VCSPortInterfaceDlgData* owner, IElement* e, bool) {
    VSmartPtr<VApplicationErrorDlgData> error(new VApplicationErrorDlgData(owner, GetDataManager()->CreateTypedDataItem(e)));
    return error->Load(false) ? error : VSmartPtr<VApplicationErrorDlgData>();
  });
  operations.SetReader([](VCSPortInterfaceDlgData* owner, IElement* e, bool) {
    VSmartPtr<VOperationPrototypeDlgData> operation(
        new VOperationPrototypeDlgData(owner, GetDataManager()->CreateTypedDataItem(e)));
    return operation->Load(false) ? operation : VSmartPtr<VOperationPrototypeDlgData>();
  });
  // Both lists get the names of errors and operations together, so a name proposed for a new
  // operation avoids those of the errors too, and the other way round.
  applicationErrors.SetTakenNames([](const VCSPortInterfaceDlgData* owner) { return owner->ChildNames(); });
  operations.SetTakenNames([](const VCSPortInterfaceDlgData* owner) { return owner->ChildNames(); });
}

// Operations and errors share one set of names; CheckChildNameClash joins the same two lists, and
// the two places have to stay in step.
QStringList VCSPortInterfaceDlgData::ChildNames() const {
  return NamesOf(ChildrenOf(operations.Get(), applicationErrors.Get()));
}

bool VCSPortInterfaceDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  applicationErrors.Clear();
  operations.Clear();
  // A new interface starts with one operation under a generated name, in keeping with the
  // operations page, which does not let the last one be deleted.
  if (!HasElement()) {
    VSmartPtr<VOperationPrototypeDlgData> operation(new VOperationPrototypeDlgData(this, nullptr));
    operation->Load(false);
    operations.AddNamed(this, VSmartPtr<VDialogData>(operation.Get()), operations.BaseName());
    return true;
  }
  IElement* element = GetElement().Get();
  // An element of another kind is refused after the lists were cleared, so no children of an
  // earlier load remain.
  if (!GetElement().As<mr::objsrv::IClientServerInterfaceRole>()) return false;
  LoadFields(element);
  // Errors come before operations: VOperationPrototypeDlgData::Load looks up its possible errors
  // in this list and would find none if the order were reversed.
  applicationErrors.Load(this, element, editable_);
  operations.Load(this, element, editable_);
  return true;
}

int VCSPortInterfaceDlgData::Validate() { return ValidateInterface(false); }

bool VCSPortInterfaceDlgData::IsOwnKind() const {
  return bool(GetElement().As<mr::objsrv::IClientServerInterfaceRole>());
}

bool VCSPortInterfaceDlgData::Store(bool complete) {
  return StoreInterface(complete, 2, [this](IElement* element) {
    // Errors are written before the operations that name them and deleted after the operations
    // let go of them.
    // One message tells of every operation and error deleted.
    applicationErrors.StoreKept(
        element, [](VApplicationErrorDlgData* e, IElement* created) { e->StoreFields(created); },
        [](VApplicationErrorDlgData* e) { return !e->GetName().isEmpty(); });
    // Collects the deletions of both lists, so it has to exist before the operations are stored
    // and is sent after the removed errors are gone.
    VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
    // The element handed to the function is ignored, because Store(false) works on the operation's
    // own element and creates it if there is none. No filter is given, in contrast to the errors
    // above, where those with an empty name are left out.
    operations.Store(
        element, [](VOperationPrototypeDlgData* o, IElement*) { o->Store(false); }, nullptr, deleted.Get());
    // Comes last because the operations have by now dropped their references to the removed
    // errors.
    applicationErrors.DeleteRemoved(element, deleted.Get());
    GetNotifyManager()->Broadcast(nullptr, deleted);
  });
}

// An error already in the list is not added again, so the call may be repeated.
void VCSPortInterfaceDlgData::AddApplicationError(const VSmartPtr<VApplicationErrorDlgData>& error) {
  if (!HasApplicationError(error.Get())) applicationErrors.Add(VSmartPtr<VDialogData>(error.Get()));
}

void VCSPortInterfaceDlgData::AddOperation(const VSmartPtr<VOperationPrototypeDlgData>& operation) {
  if (!HasOperation(operation.Get())) operations.Add(VSmartPtr<VDialogData>(operation.Get()));
}

// Gives a definite answer in every case, true for an error or an operation of this interface and
// false for anything else.
std::optional<bool> VCSPortInterfaceDlgData::HoldsChild(const VDialogData* child) const {
  return HasApplicationError(child) || HasOperation(child);
}

bool VCSPortInterfaceDlgData::HasApplicationError(const VDialogData* error) const {
  return applicationErrors.IndexOf(error) >= 0;
}
bool VCSPortInterfaceDlgData::HasOperation(const VDialogData* operation) const { return operations.IndexOf(operation) >= 0; }

void VCSPortInterfaceDlgData::RemoveApplicationError(VApplicationErrorDlgData* error) {
  // Holds the error while it leaves the list, which may have had the last reference; the loop
  // below still needs the pointer to take it out of each operation.
  VSmartPtr<VApplicationErrorDlgData> keep(error);
  applicationErrors.Remove(error);
  for (const auto& o : operations.Get()) o->RemovePossibleError(error);
}

void VCSPortInterfaceDlgData::RemoveOperation(VOperationPrototypeDlgData* operation) { operations.Remove(operation); }

// Compares the model objects behind the elements, since two element pointers can stand for the
// same object. An error not yet written has no element and is skipped, and a null target finds
// nothing.
VSmartPtr<VApplicationErrorDlgData> VCSPortInterfaceDlgData::FindApplicationError(IElement* element) const {
  if (!element) return nullptr;
  for (const auto& e : applicationErrors.Get())
    if (e->HasElement() && ModelObjectEqual(e->GetElement().Get(), element)) return e;
  return nullptr;
}

int VCSPortInterfaceDlgData::CheckChildNameClash(const VDialogData* child, const QString& name) const {
  return CheckSiblingName(*child, *this, ChildrenOf(operations.Get(), applicationErrors.Get()), name,
                          interface_ctl::kNameEdit, true);
}

// ---- interface pages

namespace {

// The unchecked cast relies on this column being used with the list of application errors alone.
QString ErrorCodeText(const VDialogData& error) {
  return QString::number(static_cast<const VApplicationErrorDlgData&>(error).errorCode.Get());
}
QString NameText(const VDialogData& child) { return child.GetName(); }
QString SignatureText(const VDialogData& operation) {
  return static_cast<const VOperationPrototypeDlgData&>(operation).SignatureText();
}

constexpr VChildColumn kErrorColumns[] = {{"Code", 80, &ErrorCodeText}, {"Error", 180, &NameText}};
// A single column without a heading holds the whole signature; the page stretches it to the width
// of the list.
constexpr VChildColumn kOperationColumns[] = {{"", 460, &SignatureText}};

// Runs the sheet to its end and reports true for OK; any other way of closing it counts as
// cancelled.
bool RunErrorSheet(const VSmartPtr<VDialogData>& error, QWidget* parent) {
  VApplicationErrorPropSheet sheet(error, parent);
  return sheet.DoModal() == kModalOk;
}
bool RunOperationSheet(const VSmartPtr<VDialogData>& operation, QWidget* parent) {
  VOperationPrototypePropSheet sheet(operation, parent);
  return sheet.DoModal() == kModalOk;
}

}  // namespace

VCSPortInterfacePropPage::VCSPortInterfacePropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kCSInterfaceControls, interface_ctl::kNameEdit),
      errors_(new VPopupChildList(this, ChildListOf(&VCSPortInterfaceDlgData::applicationErrors), kErrorColumns,
                                  &RunErrorSheet)) {
  // Decides whether an error may go. Returning false keeps it in the list, and an error that was
  // never written has no referrers in the model, so it skips that question.
  errors_->SetRemoval([this](VDialogData* child) {
    VCSPortInterfaceDlgData* data = Data();
    auto* e = static_cast<VApplicationErrorDlgData*>(child);
    // The operations of this interface drop it from their possible errors; uses elsewhere (error
    // mappings) go with it when the user agrees, and a read-only or packaged referrer keeps it.
    if (e->HasElement() && !VDialogData::ClearReferrersForDelete(e->GetElement().Get(),
                                                                 data->HasElement() ? data->GetElement().Get() : nullptr))
      return false;
    // Reached only once the referrers outside this interface are settled, so a refusal leaves the
    // operations' ticks as they were.
    data->RemoveApplicationError(e);
    return true;
  });
}

bool VCSPortInterfacePropPage::ToControls(VCSPortInterfaceDlgData&, bool complete) {
  FieldsToControls();
  errors_->Show(complete);
  return true;
}

VOperationPrototypesPropPage::VOperationPrototypesPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, QStringLiteral("Operation Prototypes"), kOperationsControls),
      operations_(new VPopupChildList(this, ChildListOf(&VCSPortInterfaceDlgData::operations), kOperationColumns,
                                      &RunOperationSheet)) {
  // One operation always stays.
  operations_->SelectsSeveral().KeepsAtLeast(1).StretchesLastColumn();
}

// Reports failure when the page has no interface data, before the list is touched.
bool VOperationPrototypesPropPage::DataToControls(bool complete) {
  if (!Data()) return false;
  operations_->Show(complete);
  return true;
}

VCSPortInterfacePropSheet::VCSPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VInterfacePropSheet(new VCSPortInterfaceDlgData(config), parent) {
  // The pages are created and remembered in the order they appear. The operations page has to stay
  // second, because SetOperationToSelect starts the sheet at index 1.
  AddInterfacePages({properties_ = new VCSPortInterfacePropPage(GetDlgData()),
                     operations_ = new VOperationPrototypesPropPage(GetDlgData())},
                    config);
}

void VCSPortInterfacePropSheet::SetOperationToSelect(const QString& name) {
  operations_->SetOperationToSelect(name);
  if (!name.isEmpty()) SetStartPage(1);
}

// ---- operation sheet

VOperationPrototypePropPage::VOperationPrototypePropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kOperationControls, interface_ctl::kNameEdit),
      arguments_(new VInPlaceChildGrid(this, ChildListOf(&VOperationPrototypeDlgData::arguments), kArgumentColumns)) {
  // The column table and this chooser work together: what it returns for the data type column is a
  // path, which TakeType looks up again in the model.
  ExchangeOnlyWhenComplete();
  // Only the user's click marks the page modified.
  MarksChangesItself({cs_ctl::kDiagnosticCheck});
  // Room for every column without scrolling.
  if (QTreeView* grid = Grid()) grid->setMinimumWidth(500);
  // The data type is chosen in the selection dialog: the text is its path.
  arguments_->SetChooser([this](VDialogData&) {
    // A set holds each data item once; candidates without one are dropped. Axis and characteristic
    // table types are not offered for arguments.
    VDataItemSet items;
    for (const auto& c : DataTypesWithout({DataTypeCategory::kAxis, DataTypeCategory::kCharacteristicTable}))
      if (c->GetDataItem()) items.insert(c->GetDataItem());
    VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
    config->SetSingleSelection(true);
    VDataItemSelectDlg dialog(this, &items, config);
    // Cancelling and confirming without a choice both give an empty text, so no path is passed on.
    if (dialog.DoModal() != IDOK || dialog.GetResult().empty()) return QString();
    QString path;
    // Single selection was set above, so the first result is the only one.
    ComPtr<IElement>((*dialog.GetResult().begin())->GetObject())->GetPath(&path);
    return path;
  });
  if (QListWidget* errors = ErrorList())
    connect(errors, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
      // The signal also comes when code changes an item, so ticks set by FillErrorList must be
      // told from the user's; without the test, filling the list would change the operation and
      // mark the page modified.
      if (!filling_) OnErrorTicked(ErrorList()->row(item), item->checkState() == Qt::Checked);
    });
  Reactions().OnClicked(cs_ctl::kDiagnosticCheck, [this] { OnControlChanged(); });
}

// Gives null when the control is missing or is no list widget, so callers test the result before
// using it.
QListWidget* VOperationPrototypePropPage::ErrorList() const {
  return qobject_cast<QListWidget*>(Control(cs_ctl::kPossibleErrors));
}

// Row n of the list shows error n of the interface. OnErrorTicked relies on this, so nothing may
// be sorted or left out here.
void VOperationPrototypePropPage::FillErrorList() {
  QListWidget* list = ErrorList();
  VOperationPrototypeDlgData* o = Operation();
  if (!list || !o || !o->Interface()) return;
  // Set before the first item is made and reset after the last, because setting flags and check
  // states on an item already in the list sends itemChanged.
  filling_ = true;
  list->clear();
  for (const auto& e : o->Interface()->ApplicationErrors()) {
    // Passing the list to the constructor appends the item and makes the list its owner. Code 3 of
    // an error named E_BUSY reads "3  E_BUSY".
    auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(e->errorCode.Get()).arg(e->GetName()), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(o->HasPossibleError(e.Get()) ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

bool VOperationPrototypePropPage::ToControls(VOperationPrototypeDlgData&, bool) {
  FieldsToControls();
  arguments_->Fill(nullptr);
  FillErrorList();
  return true;
}

// Writes the tick into the operation's data at once. The row is checked against the interface's
// errors first, as it serves as an index into them and a row search can yield -1.
void VOperationPrototypePropPage::OnErrorTicked(int row, bool ticked) {
  VOperationPrototypeDlgData* o = Operation();
  if (!o || !o->Interface() || row < 0 || row >= int(o->Interface()->ApplicationErrors().size())) return;
  const VSmartPtr<VApplicationErrorDlgData>& error = o->Interface()->ApplicationErrors()[std::size_t(row)];
  if (ticked) o->AddPossibleError(error);
  else o->RemovePossibleError(error.Get());
  OnControlChanged();
}

// The sheet takes any dialog data, but its page works on an operation, so callers have to pass
// one.
VOperationPrototypePropSheet::VOperationPrototypePropSheet(const VSmartPtr<VDialogData>& operation, QWidget* parent)
    : VMerovanDataPropSheet(operation, parent) {
  AddSheetPages(*this, {&PageOf<VOperationPrototypePropPage>}, sheet_pages::kDescription);
}

VApplicationErrorPropSheet::VApplicationErrorPropSheet(const VSmartPtr<VDialogData>& error, QWidget* parent)
    : VMerovanDataPropSheet(error, parent) {
  // The generic page is enough here, since name and code need no behaviour beyond that of their
  // fields; the rules between the two stand in VApplicationErrorDlgData::Validate.
  AddDataPage(new VTypedPage<VDialogData>(GetDlgData(), 14317, tr("Properties"), kApplicationErrorControls,
                                          interface_ctl::kNameEdit));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
}

