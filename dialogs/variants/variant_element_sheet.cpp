#include "dialogs/variants/variant_element_sheet.h"

#include "dialogs/framework/description_page.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/variants/variation_point_page.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "core/object/workspace_access.h"
#include "util/string_resources.h"

namespace {

struct KindCaption {
  int kind;
  const char* caption;
};
constexpr KindCaption kCaptions[] = {
    {mr::objsrv::kind::kDataElement, "Data Element"},
    {mr::objsrv::kind::kOperation, "Operation"},
    {mr::objsrv::kind::kMappedSignal, "Signal"},
    {mr::objsrv::kind::kSignalGroup, "Signal Group"},
    {mr::objsrv::kind::kTriggerToSignalMapping, "Trigger to Signal Mapping"},
};

}  // namespace

VVariantElementDlgData::VVariantElementDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  SetVariationPointData(VSmartPtr<VDialogData>(new VVariationPointDlgData(config)));
}

QString VVariantElementDlgData::GetKindCaption() const {
  int kind = -1;
  if (const ElementPtr& e = GetElement(); !e || FAILED(e->GetModelTypeId(&kind))) kind = -1;
  for (const KindCaption& c : kCaptions)
    if (c.kind == kind) return QString::fromLatin1(c.caption);
  return QStringLiteral("Element");
}

VVariationPointDlgData* VVariantElementDlgData::GetPointData() const {
  return dynamic_cast<VVariationPointDlgData*>(GetVariationPointData().Get());
}

VVariantElementPropSheet::VVariantElementPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VVariantElementDlgData(config)), parent) {
  AddDataPage(new VVariationPointPropPage(GetDlgData()->GetVariationPointData()));
  AddSheetPages(*this, {}, sheet_pages::kDescription, config);
  // Room for the three columns of the conditions.
  resize(560, 400);
}

bool VVariantElementPropSheet::PrepareAfterLoad() { return GetDlgData()->HasElement(); }

namespace {
constexpr int kDataMappingCaption = 8753, kOperationMappingCaption = 8756;
}  // namespace

VMappingVariantDlgData::VMappingVariantDlgData(const VSmartPtr<VDialogConfig>& config, int kind, int captionId)
    : VDlgDataOf(config), kind_(kind), captionId_(captionId) {
  SetVariationPointData(VSmartPtr<VDialogData>(new VVariationPointDlgData(config)));
}

QString VMappingVariantDlgData::GetKindCaption() const { return LoadResourceString(captionId_); }

bool VMappingVariantDlgData::IsOfKind() const {
  int kind = -1;
  const ElementPtr& e = GetElement();
  if (e) mr::com::ThrowIfFailed(e->GetModelTypeId(&kind));
  return e && kind == kind_;
}

bool VMappingVariantDlgData::Load(bool complete) {
  VWspReadAccess read;
  return IsOfKind() && VDialogData::Load(complete);
}

bool VMappingVariantDlgData::Store(bool complete) {
  VWspReadAccess read;
  return IsOfKind() && VDialogData::Store(complete);
}

VMappingVariantPropSheet::VMappingVariantPropSheet(const VSmartPtr<VDialogConfig>& config, int kind, int captionId,
                                                   QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VMappingVariantDlgData(config, kind, captionId)), parent) {
  AddDataPage(new VVariationPointPropPage(GetDlgData()->GetVariationPointData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
  resize(560, 400);
}

VDataElementPropSheet::VDataElementPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMappingVariantPropSheet(config, mr::objsrv::kind::kDataElementInstance, kDataMappingCaption, parent) {}

VOperationElementPropSheet::VOperationElementPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMappingVariantPropSheet(config, mr::objsrv::kind::kOperationSignalMapping, kOperationMappingCaption, parent) {}
