#pragma once
// The sheet of an element that carries a variation point (a data element or operation of a port
// interface, a signal, a signal group, a trigger-to-signal mapping), with the pages
// the program has for such elements: its post-build variant conditions and its description. The
// kind's own property page is not part of the program yet.
#include "dialogs/framework/property_sheet.h"
#include "dialogs/variants/variation_point_data.h"

class VVariantElementDlgData : public VDlgDataOf<VVariantElementDlgData> {
 public:
  explicit VVariantElementDlgData(const VSmartPtr<VDialogConfig>& config);
  VVariantElementDlgData(const VVariantElementDlgData& other) = default;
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

// The variation point sheets of the ECU's data mappings: a sender/receiver-to-signal mapping
// ("Data Mapping") or a client/server-to-signal mapping ("Operation Mapping"), each with its
// post-build variant conditions alone. The configuration may list several mappings; the first
// is the sheet's element, and a mapping of another kind does not open.
class VMappingVariantDlgData : public VDlgDataOf<VMappingVariantDlgData> {
 public:
  VMappingVariantDlgData(const VSmartPtr<VDialogConfig>& config, int kind, int captionId);
  VMappingVariantDlgData(const VMappingVariantDlgData& other) = default;
  QString GetKindCaption() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;

 private:
  bool IsOfKind() const;
  int kind_;
  int captionId_;
};

class VMappingVariantPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VMappingVariantPropSheet(const VSmartPtr<VDialogConfig>& config, int kind, int captionId, QWidget* parent);
  bool PrepareAfterLoad() override { return GetDlgData()->HasElement(); }
};

class VDataElementPropSheet : public VMappingVariantPropSheet {
  Q_OBJECT
 public:
  explicit VDataElementPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};

class VOperationElementPropSheet : public VMappingVariantPropSheet {
  Q_OBJECT
 public:
  explicit VOperationElementPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
