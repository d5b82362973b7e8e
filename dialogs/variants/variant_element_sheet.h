#pragma once
// The sheet of an element that carries a variation point (a data element or operation of a port
// interface, a signal, a signal group, a trigger-to-signal mapping), with the pages
// the program has for such elements: its post-build variant conditions and its description. The
// kind's own property page is not part of the program yet.
#include "dialogs/property_sheet.h"
#include "dialogs/variants/variation_point_data.h"

class VVariantElementDlgData : public VDialogData {
 public:
  explicit VVariantElementDlgData(const VSmartPtr<VDialogConfig>& config);
  VVariantElementDlgData(const VVariantElementDlgData& other) = default;
  VSmartPtr<VDialogData> Clone() const override { return new VVariantElementDlgData(*this); }
  QString GetKindCaption() const override;
  VVariationPointDlgData* GetPointData() const;
};

class VVariantElementPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VVariantElementPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // The sheet edits existing elements only: without one it does not open.
  bool PrepareAfterLoad() override;
};
