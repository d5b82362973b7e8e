// The plain lists of a component type's elements: exclusive areas, inter-runnable variables,
// calibration parameters, per-instance memories and NV block descriptors.
#include "editors/component_tables/cte_table_views.h"

#include "editors/component_tables/cte_table_shared.h"

#include <QMenu>
#include <QPushButton>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/menu.h"
#include "ui/editor_views.h"
#include "platform/gui/popup_menu.h"

using namespace cte_table_detail;

// ---- the plain lists ----

namespace {

// One table of function pointers per element class, filled at compile time. The lambdas capture
// nothing, so they convert to plain pointers, and the member pointers come in as template
// arguments. Get is called on a const type, so the getter it names must be const. Typed decides
// whether PrepareNew gives a new element a data type.
template <class Data, auto Get, auto Add, auto Drop, bool Typed>
constexpr VCTEListTableView::ElementList kElementList = {
    [](const VComponentTypeDlgData& type) { return Pointers((type.*Get)()); },
    [](VComponentTypeDlgData* type) {
      // The element is loaded before it is handed out, but it is not yet in the type's list; that
      // is the job of the enter function.
      VSmartPtr<VDialogData> d(new Data(type, nullptr));
      d->Load(false);
      return d;
    },
    [](VComponentTypeDlgData* type, VDialogData* e) {
      // Add takes the concrete class, so an element of another class is ignored here. Drop takes
      // the base pointer and needs no cast.
      if (auto* d = dynamic_cast<Data*>(e)) (type->*Add)(d);
    },
    [](VComponentTypeDlgData* type, VDialogData* e) { (type->*Drop)(e); },
    Typed};

using CT = VComponentTypeDlgData;
// Exclusive areas carry no data type, hence false; the base PrepareNew then leaves a new area as
// it was made.
constexpr const auto& kAreaList =
    kElementList<VExclusiveAreaDlgData, &CT::GetExclusiveAreas, &CT::AddExclusiveArea, &CT::RemoveExclusiveArea, false>;
constexpr const auto& kVariableList = kElementList<VInterRunnableVarDlgData, &CT::GetInterRunnableVariables,
                                                   &CT::AddInterRunnableVariable, &CT::RemoveInterRunnableVariable, true>;
constexpr const auto& kParameterList = kElementList<VCalibrationParameterDlgData, &CT::GetCalibrationParameters,
                                                    &CT::AddCalibrationParameter, &CT::RemoveCalibrationParameter, true>;
constexpr const auto& kMemoryList = kElementList<VPerInstanceMemoryDlgData, &CT::GetPerInstanceMemories,
                                                 &CT::AddPerInstanceMemory, &CT::RemovePerInstanceMemory, true>;
// Also false, although a new descriptor does get a data type: VCTENVBlockView::PrepareNew sets
// that on the RAM side itself.
constexpr const auto& kNvBlockList = kElementList<VNVBlockDescriptorDlgData, &CT::GetNVBlockDescriptors,
                                                  &CT::AddNVBlockDescriptor, &CT::RemoveNVBlockDescriptor, false>;

}  // namespace

// Without a type the table is simply empty. The pointers are borrowed from the type's own list, so
// they must not be kept once that list changes.
std::vector<VDialogData*> VCTEListTableView::Elements() const {
  return TypeData() ? elementList_.elements(*TypeData()) : std::vector<VDialogData*>();
}
VSmartPtr<VDialogData> VCTEListTableView::MakeElement(VComponentTypeDlgData* type) { return elementList_.make(type); }
// The type is dereferenced without a check here and in Remove, so the caller has to pass one; only
// Elements copes with none.
void VCTEListTableView::Enter(VComponentTypeDlgData* type, VDialogData* e) { elementList_.enter(type, e); }
void VCTEListTableView::Remove(VComponentTypeDlgData* type, VDialogData* e) { elementList_.remove(type, e); }
void VCTEListTableView::PrepareNew(VDialogData* e) {
  if (!elementList_.typed) return;
  // Stored before the user sees its sheet: held to what a new element needs (a data type), and
  // a variable's choice of communication stays open until anything refers to it.
  if (auto* typed = dynamic_cast<VTypedElementDlgData*>(e)) {
    typed->MarkMadeByNew();
    typed->SetDataType(DefaultDataType());
  }
}

VCTEExclusiveAreaView::VCTEExclusiveAreaView(QWidget* parent)
    : VCTEListTableView(kAreaList, os::kind::kExclusiveArea, QStringLiteral("Exclusive Area"),
                        QStringLiteral("ExclusiveArea"), 18, parent) {
  setObjectName(QStringLiteral("VCTEExclusiveAreaView"));
  // The same sheet class serves areas and variables: false shows the runnables' use of an area,
  // true that of a variable.
  AddNestedSheet(new VRunnableUsesNestedPropSheet(this, false));
}

VCTEInterRunnableVarsView::VCTEInterRunnableVarsView(QWidget* parent)
    : VCTEListTableView(kVariableList, os::kind::kInterRunnableVariable, QStringLiteral("Inter-Runnable Variable"),
                        QStringLiteral("InterRunnableVariable"), 19, parent) {
  setObjectName(QStringLiteral("VCTEInterRunnableVarsView"));
  AddNestedSheet(new VRunnableUsesNestedPropSheet(this, true));
}

VCTECalibrationParametersView::VCTECalibrationParametersView(QWidget* parent)
    : VCTEListTableView(kParameterList, os::kind::kCalibrationParameter, QStringLiteral("Calibration Parameter"),
                        QStringLiteral("CalibrationParameter"), 17, parent) {
  setObjectName(QStringLiteral("VCTECalibrationParametersView"));
  AddNestedSheet(new VCalibrationParameterNestedPropSheet(this));
}

VCTEPerInstanceMemoriesView::VCTEPerInstanceMemoriesView(QWidget* parent)
    : VCTEListTableView(kMemoryList, os::kind::kPerInstanceMemory, QStringLiteral("Per-Instance Memory"),
                        QStringLiteral("PerInstanceMemory"), 14, parent) {
  setObjectName(QStringLiteral("VCTEPerInstanceMemoriesView"));
  AddNestedSheet(new VPerInstanceMemoryNestedPropSheet(this));
}

namespace {
// "New"'s entries: "Nv Block" and "From Port...".
constexpr int kNewNvBlock = 36603, kNewNvBlockText = 36605, kFromPortText = 36606;
}  // namespace

VCTENVBlockView::VCTENVBlockView(QWidget* parent)
    : VCTEListTableView(kNvBlockList, os::kind::kNvBlockDescriptor, LoadResourceString(nv_text::kDescriptorColumn),
                        QStringLiteral("NVBlockDescriptor"), 16, parent) {
  setObjectName(QStringLiteral("VCTENVBlockView"));
  // The menu has to exist before SetButtonMenu hangs it on the button. The handler takes any id
  // other than kNewNvBlock as "From Port...", so a third entry needs a branch of its own.
  newMenu_ = MakeNewDropDown(this, {{kNewNvBlock, kNewNvBlockText}, {nv_assistant::kCommand, kFromPortText}},
                             [this](int id) { id == kNewNvBlock ? OnNew() : OnCreateFromPorts(); });
  SetButtonMenu(Button(cte_table::kNew), newMenu_);
  AddNestedSheet(new VNVBlockDescriptorNestedPropSheet(this));
}

// Replaces the base version without calling it, which loses nothing because kNvBlockList is not
// typed. The blocks get their names and the RAM data type its default before the user sees the
// sheet.
void VCTENVBlockView::PrepareNew(VDialogData* e) {
  auto* d = dynamic_cast<VNVBlockDescriptorDlgData*>(e);
  if (!d) return;
  d->NameNewBlocks();
  d->ramDataType.SetElement(DefaultDataType().Get());
}

bool VCTENVBlockView::IsCommandEnabled(int id) const {
  // Creating from ports needs no selected row, only a type that may be changed.
  if (id == nv_assistant::kCommand) return TypeData() && !TypeData()->IsReadOnly();
  return VCTEListTableView::IsCommandEnabled(id);
}

// The assistant's command counts as handled even if the user cancels or nothing is created.
bool VCTENVBlockView::RunCommand(int id) {
  if (id != nv_assistant::kCommand) return VCTEListTableView::RunCommand(id);
  OnCreateFromPorts();
  return true;
}

void VCTENVBlockView::OnCreateFromPorts() {
  VComponentTypeDlgData* type = TypeData();
  // The selection is asked first, so that a row that cannot be left stops the command before the
  // dialog opens.
  if (!type || type->IsReadOnly() || !CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return;
  VDataSelectNvPortsForBlockAssistentDlg dialog(type, this);
  if (dialog.DoModal() != IDOK || dialog.Created().empty()) return;
  VSmartPtr<VCreateNotifyMessage> created(new VCreateNotifyMessage);
  // One message carries all the new descriptors; one without a data item is left out of it.
  for (const auto& d : dialog.Created())
    if (VSmartPtr<VDataItem> item = ItemOf(d.Get())) created->AddItem(item, true);
  // The name is taken before Reload, and the row can be selected only after it. With A, B and C
  // created, A is selected while the message to the other views names all three. The empty check
  // above makes front() valid.
  const QString first = dialog.Created().front()->GetName();
  Reload();
  SelectRow(first);
  Broadcast(created.Get(), true);
}

// Ties each view class to a name, the same string its constructor sets as object name. A view
// renamed in one place has to be renamed in the other.
void RegisterComponentTableViews() {
  SetViewClass<VCTENVBlockView>("VCTENVBlockView");
  SetViewClass<VCTERunnablesView>("VCTERunnablesView");
  SetViewClass<VCTEExclusiveAreaView>("VCTEExclusiveAreaView");
  SetViewClass<VCTEInterRunnableVarsView>("VCTEInterRunnableVarsView");
  SetViewClass<VCTECalibrationParametersView>("VCTECalibrationParametersView");
  SetViewClass<VCTEPerInstanceMemoriesView>("VCTEPerInstanceMemoriesView");
}
