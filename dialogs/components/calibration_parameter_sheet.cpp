#include "dialogs/components/calibration_parameter_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/library_items.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace cctl = calparam_ctl;

namespace {

constexpr int kCalibrationNameLength = 128;

constexpr VControlSpec kCalibrationParameterControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {cctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX, {}, kCalibrationNameLength},
    {8566, VCtl::Group, "Data Type", 1, 0, 5, kAnchorStretchX},
    {cctl::kDataTypeEdit, VCtl::Reference, "", 2, 0, 2, kAnchorStretchX,
     {cctl::kSelectDataType, cctl::kCreateDataType, cctl::kDataTypeProperties}, 0, 1, typed_element_ctl::kDataTypeCreateCommands},
    {16190, VCtl::Group, "Init Value", 3, 0, 5, kAnchorStretchX},
    {cctl::kInitValueEdit, VCtl::ReadOnlyEdit, "", 4, 0, 2, kAnchorStretchX},
    {cctl::kInitValueKind, VCtl::Combo, "", 4, 2, 2, kAnchorMoveX},
    {cctl::kInitValueProperties, VCtl::Button, "Properties", 4, 4, 1, kAnchorMoveX},
    {8570, VCtl::Group, "Addressing Method", 5, 0, 5, kAnchorStretchX},
    {cctl::kAddressingMethodEdit, VCtl::Reference, "", 6, 0, 2, kAnchorStretchX,
     {cctl::kSelectAddressingMethod, cctl::kCreateAddressingMethod, cctl::kAddressingMethodProperties}},
    {8545, VCtl::Group, "Scope", 7, 0, 5, kAnchorStretchX},
    {cctl::kShared, VCtl::Radio, "Shared", 8, 0},
    {cctl::kPerInstance, VCtl::Radio, "Per Instance", 8, 1},
    {16662, VCtl::Group, "Measurement&&Calibration", 9, 0, 5, kAnchorStretchX},
    {16663, VCtl::Label, "Calibration Access:", 10, 0},
    {cctl::kAccess, VCtl::Combo, "", 10, 1, 2},
};


constexpr VTypedElementPageIds kCalibrationParameterIds{cctl::kNameEdit, cctl::kDataTypeEdit, cctl::kInitValueEdit};

}  // namespace

// ---- the page ---------------------------------------------------------------------------------

template <class Page>
VCalibrationParameter4PropPage<Page>::VCalibrationParameter4PropPage(VPageHost<Page> host)
    : VTypedElementPropPage<Page>(std::move(host), kTemplateId, QStringLiteral("Properties"),
                                  kCalibrationParameterControls, kCalibrationParameterIds) {
  this->AppliesOnClick(typed_element_ctl::kScopeRadios, [this] { this->OnChangeApplied(); });
}

template <class Page>
void VCalibrationParameter4PropPage<Page>::UpdateControlStates() {
  Page::UpdateControlStates();
  VCalibrationParameterDlgData* d = this->Data();
  if (!d) return;
  const bool locked = d->IsReadOnly();
  this->SetControlEditable(cctl::kCreateDataType, !locked);
  this->SetControlEditable(cctl::kSelectDataType, !locked);
  this->SetControlEditable(cctl::kSelectAddressingMethod, !locked);
  this->SetControlEditable(cctl::kCreateAddressingMethod, !locked && HasPropertySheet(kind::kAddressingMethod));
  this->SetControlEditable(cctl::kDataTypeProperties, bool(d->GetDataType()));
  this->SetControlEditable(cctl::kAddressingMethodProperties, bool(d->GetAddressingMethod()));
  this->SetControlEditable(cctl::kInitValueProperties, d->GetInitValueKind() != init_value_kind::kNone);
}

template class VCalibrationParameter4PropPage<VTypedPage<VCalibrationParameterDlgData>>;
template class VCalibrationParameter4PropPage<VTypedNestedPage<VCalibrationParameterDlgData>>;

// ---- the sheets -------------------------------------------------------------------------------

VCalibrationParameterPropSheet::VCalibrationParameterPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  pages_ = {new VCalibrationParameterPropPage(GetDlgData()), new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData())};
  for (VMerovanDataPropPage* page : pages_) AddDataPage(page);
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&listener_));
}

VCalibrationParameterPropSheet::~VCalibrationParameterPropSheet() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&listener_));
}

void VCalibrationParameterPropSheet::OnModelMessage(const VSmartPtr<VIListener>& sender, VIMessage* message) {
  if (sender.Get() == static_cast<VIListener*>(&listener_)) return;
  auto* notify = dynamic_cast<VNotifyMessage*>(message);
  if (!notify) return;
  constexpr int kCreate = 3, kDelete = 5, kSynchronise = 52, kFirstProperty = 101, kLastProperty = 149;
  const int type = message->GetTypeId();
  const bool property = type >= kFirstProperty && type <= kLastProperty;
  if (!property && type != kCreate && type != kDelete && type != kSynchronise) return;
  const QByteArray own = GetDlgData()->HasElement() ? vmodel::Key(GetDlgData()->GetElement().Get()).toUtf8() : QByteArray();
  bool concerned = type == kSynchronise;
  for (const VSmartPtr<VMessageInfo>& info : notify->Payloads()) {
    if (!info) continue;
    const bool typeOrConstant = info->typeId == kind::kDataType || info->typeId == kind::kConstant;
    if (typeOrConstant && type != kSynchronise) concerned = true;
    if (info->typeId == kind::kCalibrationParameter && (type == kCreate || (property && !own.isEmpty() && info->HasKey(own))))
      concerned = true;
  }
  if (!concerned) return;
  // What is entered on the pages goes into the parameter first: the refresh shows it again.
  for (VMerovanDataPropPage* page : pages_)
    if (page->IsInitialised()) page->ControlsToData(true);
  RefreshPages();
}

int RunCalibrationParameterSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VCalibrationParameterPropSheet>(config, parent, startPage,
                                                                    &VComponentTypeDlgData::GetCalibrationParameters);
}
