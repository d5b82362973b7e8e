#pragma once
// The data constraint sheet: a physical and an internal range, each with a lower and an upper
// limit that is open, closed or infinite, and each range may be left out; with the package and
// description pages.
#include "dialogs/packages/element_sheet_of.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/units/unit_strings.h"

// One limit of a range: its text (the limit's edit) and whether it is infinite (its box).
struct VConstraintLimitFields {
  VTextField text;
  VBoolField infinite;
  // Writes the limit of the constraint (physical or internal, lower or upper) when the user
  // changed it: its text, its box or its side of the range's interval kind (every limit of a new
  // constraint). Text, interval type and infinity go together, as the file holds them in one.
  // True when it wrote.
  bool Store(mr::objsrv::IElement* constraint, bool physical, bool lower, bool closed, bool intervalDirty) const;
};

// One range: its interval kind, its limits and whether the constraint gives it (its box). A
// new constraint gives both ranges, closed, from 0.0 to 0.0.
struct VConstraintRangeFields {
  explicit VConstraintRangeFields(bool physical);
  // Written with its limits (the file's one interval type of a limit also says whether it is
  // infinite), not by itself.
  VIntervalField interval;
  VConstraintLimitFields lower, upper;
  VBoolField specified;
  bool physical;
};

class VDataConstrDlgData : public VDlgDataOf<VDataConstrDlgData, VDialogData, unit_text::kDataConstraintCaption> {
 public:
  explicit VDataConstrDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  }
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The element in its data constraint role; null without an element or when it is no constraint.
  ElementPtr GetDataConstraintObject() const;
  // Creates the model constraint of a new dialog data; false when nothing was created.
  bool CreateElement();

  std::vector<VBoundField*> BoundFields() override;

  VConstraintRangeFields physical{true};
  VConstraintRangeFields internal{false};

 private:
  // Checks one specified range; -1 or the control to focus.
  int ValidateRange(const VConstraintRangeFields& range, int lowerControl, int upperControl);
};

// "Properties" (6312).
class VDataConstrPropPage : public VTypedPage<VDataConstrDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6312;
  static constexpr int kNameEdit = 6796;
  static constexpr int kPhysicalGroup = 6797;
  static constexpr int kPhysicalSpecified = 6811;
  static constexpr int kPhysicalRange = 6799;
  static constexpr int kPhysicalLower = 6802;
  static constexpr int kPhysicalLowerInfinite = 6804;
  static constexpr int kPhysicalUpper = 6803;
  static constexpr int kPhysicalUpperInfinite = 6805;
  static constexpr int kInternalGroup = 6793;
  static constexpr int kInternalSpecified = 6812;
  static constexpr int kInternalRange = 14631;
  static constexpr int kInternalLower = 14628;
  static constexpr int kInternalLowerInfinite = 14659;
  static constexpr int kInternalUpper = 14648;
  static constexpr int kInternalUpperInfinite = 14660;

  explicit VDataConstrPropPage(VSmartPtr<VDialogData> data);
  void UpdateControlStates() override;
  void UpdatePhysicalControls();
  void UpdateInternalControls();

 private:
  // The controls of one range on the page.
  struct RangeControls {
    int specified, range, lower, lowerInfinite, upper, upperInfinite;
  };
  static const RangeControls kPhysical;
  static const RangeControls kInternal;
  bool ToControls(VDataConstrDlgData& data, bool complete) override;
  void UpdateRangeControls(const RangeControls& c);
  // An infinite box was clicked: its edit shows the infinity text or "0.0" again.
  void OnInfiniteClicked(int box, int edit, const QString& infinityText);
};

class VDataConstrPropSheet : public VElementSheetOf<VDataConstrDlgData, VDataConstrPropPage> {
  Q_OBJECT
 public:
  using VElementSheetOf::VElementSheetOf;
};
