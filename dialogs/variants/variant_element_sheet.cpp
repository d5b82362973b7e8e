#include "dialogs/variants/variant_element_sheet.h"

#include "dialogs/description_page.h"
#include "dialogs/variants/variation_point_page.h"
#include "platform/objsrv/roles.h"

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

VVariantElementDlgData::VVariantElementDlgData(const VSmartPtr<VDialogConfig>& config) : VDialogData(config) {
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
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
  // Room for the three columns of the conditions.
  resize(560, 400);
}

bool VVariantElementPropSheet::PrepareAfterLoad() { return GetDlgData()->HasElement(); }
