#pragma once
// The dialog data of a compu method and of its scales. The compu method holds its display
// format, category, unit, for each direction whether it is used with its default value and its
// scales, and for the category "BitfieldTextTable" the bitfield scales. Nothing of a scale
// reaches the model before the compu method's Store reconciles its lists with the model's scales:
// matched scales are updated, new ones created, unmatched ones deleted (except those that could
// not be loaded, which stay as they are), and the model's scales are put in the order of the
// scales' positions.
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/compu/compu_strings.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"

namespace compu {
// Categories: the index of the category combo and the value the model stores.
inline constexpr int kIdentical = 0;
inline constexpr int kLinear = 1;
inline constexpr int kScaleLinear = 2;
inline constexpr int kTextTable = 3;
inline constexpr int kScaleLinearAndTextTable = 4;
inline constexpr int kBitfieldTextTable = 5;
// Directions of the compu contents.
inline constexpr int kPhysToInt = 0;
inline constexpr int kIntToPhys = 1;
// The categories: their codes, AUTOSAR literals and combo texts, in the combo's order.
extern const VEnumEntry kCategoryValues[6];
// The combo texts in category order.
const QStringList& CategoryTexts();
// The texts that stand for infinite limits.
inline const QString kMinusInf = QStringLiteral("-INF");
inline const QString kPlusInf = QStringLiteral("+INF");
// Limits of a new scale and of an infinite limit in the dialog.
inline const QString kZeroLimit = QStringLiteral("0.0");
}  // namespace compu

// The identifier patterns: 0 a short name (a letter, then up to 127 letters, digits or
// underscores), 1 a C identifier. False (text unchanged) for any other index.
bool GetIdentifierPattern(int index, QString* pattern);
// The whole text matches the pattern of the index (letter case significant).
bool IsValidIdentifier(const QString& text, int patternIndex);

class VCompuMethodDlgData;

// What both kinds of scale share: the owning compu method (not counted), the direction, the
// identifying texts and the position in the compu method's list.
class VCompuScaleCommon : public VDialogData {
 public:
  VCompuScaleCommon(VCompuMethodDlgData* method, int direction, const QString& label)
      : method_(method), direction_(direction), label_(mr::objsrv::Prop::Label, label) {
  }
  VCompuScaleCommon(VCompuMethodDlgData* method, const VSmartPtr<VDataItem>& item, bool editable, int direction,
                    const QString& label)
      : VDialogData(item, nullptr, editable), method_(method), direction_(direction),
        label_(mr::objsrv::Prop::Label, label) {
  }

  QString GetKindCaption() const override { return LoadResourceString(compu_text::kCompuScaleCaption); }
  // The base load, then, for a scale of the compu method's element, its position and the kind's
  // values (LoadScale); false when the scale is not in the model.
  bool Load(bool complete = true) override;
  // A scale never stores itself: its compu method writes it.
  bool Store(bool = true) override { return true; }
  bool IsReadOnly() const override;
  // The symbol, else a text value that is a C identifier, else the label.
  virtual QString GetIdentifier() const = 0;
  // The texts the order dialog shows of the scale, one per heading of the scales page.
  virtual QStringList OrderTexts() const = 0;

  VCompuMethodDlgData* GetCompuMethod() const { return method_; }
  void SetCompuMethod(VCompuMethodDlgData* method) { method_ = method; }
  int GetDirection() const { return direction_; }
  int GetPosition() const { return position_; }
  void SetPosition(int position) { position_ = position; }
  const QString& GetLabel() const { return label_.Get(); }
  void SetLabel(const QString& label) { label_ = label; }
  const QString& GetSymbolText() const { return symbol_.Get(); }
  void SetSymbol(const QString& symbol) { symbol_ = symbol; }
  const QString& GetTextValue() const { return textValue_.Get(); }
  void SetTextValue(const QString& text) { textValue_ = text; }
  // The category of the owning compu method, -1 without one.
  int Category() const;

 protected:
  // The model scale of the element, or null.
  ElementPtr ModelScale() const;
  // The kind's values from the model scale.
  virtual void LoadScale(mr::objsrv::IElement* scale) = 0;

  VCompuMethodDlgData* method_;
  int direction_;
  VTextField symbol_{mr::objsrv::Prop::Symbol};
  VTextField textValue_{mr::objsrv::Prop::ConstantText};
  VTextField label_;
  int position_ = 0;
};

using VCompuScaleList = std::vector<VSmartPtr<VCompuScaleCommon>>;

// One scale of a compu method of the categories 0 to 4.
class VCompuScaleDlgData : public VDlgDataOf<VCompuScaleDlgData, VCompuScaleCommon> {
 public:
  // A scale of the model (Load reads it).
  VCompuScaleDlgData(VCompuMethodDlgData* method, const VSmartPtr<VDataItem>& item, bool editable, int direction)
      : VDlgDataOf(method, item, editable, direction, QStringLiteral("Label")) {
    BindFields();
  }
  // A new scale.
  VCompuScaleDlgData(VCompuMethodDlgData* method, int direction)
      : VDlgDataOf(method, direction, QStringLiteral("CompuScale")) {
    BindFields();
  }
  VCompuScaleDlgData(const VCompuScaleDlgData& other) = default;

  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The values the scale page shows and takes: the label, the limits, and what the category
  // uses of the texts and the scaling.
  std::vector<VBoundField*> BoundFields() override;

  // What the category uses: symbol and text value for 3 and 4, factor and offset for 1, 2 and 4.
  bool UsesTexts() const;
  bool UsesScaling() const;
  QString GetSymbol() const;
  QString GetConstantText() const;
  double GetFactor() const;
  double GetOffset() const;
  QString GetIdentifier() const override;
  // "-INF" or the lower text, "+INF" or the upper text; one of them when they are equal, else
  // both joined by "..".
  QString GetValueText() const;
  QStringList OrderTexts() const override { return {GetValueText(), GetIdentifier()}; }
  // Both limits closed, finite and of numerically equal value (category 4 only).
  bool IsPointTextEntry() const;

  // Whether the lower and the upper limit are closed: the page's "Range:" combo (a limit without
  // an interval type is closed). The method writes them with the limits.
  bool LowerClosed() const { return range.LowerClosed(); }
  bool UpperClosed() const { return range.UpperClosed(); }
  void SetLowerClosed(bool closed) { range.Set(closed, range.UpperClosed()); }
  void SetUpperClosed(bool closed) { range.Set(range.LowerClosed(), closed); }
  VIntervalField range{-1, mr::objsrv::Prop::LowerClosed, mr::objsrv::Prop::UpperClosed};
  VTextField lowerText{mr::objsrv::Prop::LowerLimit, compu::kZeroLimit};
  VTextField upperText{mr::objsrv::Prop::UpperLimit, compu::kZeroLimit};
  // Also infinite: a limit whose text is the infinity text.
  VBoolField lowerInfinite{mr::objsrv::Prop::LowerUnbounded};
  VBoolField upperInfinite{mr::objsrv::Prop::UpperUnbounded};
  VNumberField factor{mr::objsrv::Prop::Factor, 1.0, 1e-7};
  VNumberField offset{mr::objsrv::Prop::Offset, 0.0, 1e-7};

 protected:
  void LoadScale(mr::objsrv::IElement* scale) override;

 private:
  // Binds the fields to the controls of the scale page.
  void BindFields();
};

// One scale of a compu method of the category "BitfieldTextTable": a mask, a value the masked
// bits may take, and the texts of that value. Every number is kept in the text forms the page
// shows (bitfield_texts.h).
class VCompuScaleBitfieldDlgData : public VDlgDataOf<VCompuScaleBitfieldDlgData, VCompuScaleCommon> {
 public:
  VCompuScaleBitfieldDlgData(VCompuMethodDlgData* method, const VSmartPtr<VDataItem>& item, bool editable,
                             int direction)
      : VDlgDataOf(method, item, editable, direction, QStringLiteral("Bitfield")) {
    SetDefaults();
    BindFields();
  }
  VCompuScaleBitfieldDlgData(VCompuMethodDlgData* method, int direction)
      : VDlgDataOf(method, direction, QStringLiteral("Bitfield")) {
    SetDefaults();
    BindFields();
  }

  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  QString GetIdentifier() const override;
  QStringList OrderTexts() const override {
    return {label_.Get(), bitList.Get(), valueInRange.Get(), valueDecimal.Get(), GetIdentifier()};
  }
  // "-" without a model scale, else the decimal value of the value binary text.
  QString GetComparisonText() const;
  // The value in bit range recomputed from the mask and the value.
  void UpdateValueInRange();
  // The texts the bitfield scale page shows and takes: label, symbol, constant, the mask in its
  // two forms and the value in its three.
  std::vector<VBoundField*> BoundFields() override {
    return {&label_, &symbol_, &textValue_, &mask, &bitList, &valueDecimal, &valueBinary, &valueInRange};
  }

  // The mask and the value, in the text forms the page shows (the data writes the numbers).
  VTextField mask{kSettingField};
  VTextField bitList{kSettingField};
  VTextField valueBinary{kSettingField};
  VTextField valueDecimal{kSettingField};
  VTextField valueInRange{kSettingField};

 protected:
  void LoadScale(mr::objsrv::IElement* scale) override;

 private:
  // Binds the fields to the controls of the bitfield scale page.
  void BindFields();
  void SetDefaults() {
    symbol_ = QStringLiteral("Value");
    textValue_ = QStringLiteral("ValueConst");
    mask = QStringLiteral("1");
    bitList = QStringLiteral("0");
    valueBinary = valueDecimal = valueInRange = QStringLiteral("0");
  }
};

class VCompuMethodDlgData : public VDlgDataOf<VCompuMethodDlgData, VDialogData, compu_text::kCompuMethodCaption> {
 public:
  explicit VCompuMethodDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy keeps the fields (what was loaded and what was changed) and shares the unit; its
  // scale lists start empty.
  VCompuMethodDlgData(const VCompuMethodDlgData& other);

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // The rename keeps the referring elements' locks; a read-only referrer refuses it (raised).
  void StoreName() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  int GetCategory() const { return category.Get(); }
  // Takes 0 to 5; other values leave the category as it is.
  void SetCategory(int value) { category.Set(value); }
  // The category; one the combo does not know (or none) shows as Scale-Linear and stays in the
  // model unless the user chooses another.
  VEnumField category{6812, mr::objsrv::Prop::Category, compu::kCategoryValues, compu::kLinear};
  // Whether each direction is used: whether the method has its compu content (no property).
  VBoolField useIntToPhys{6788, kSettingField, true};
  VBoolField usePhysToInt{6789, kSettingField, false};
  // The display format and the unit (none for a bitfield text table, which has no unit).
  VTextField displayFormat{6786, mr::objsrv::Prop::DisplayFormat};
  // The default value of each direction, a property of its content (an empty one is left out).
  VTextField defaultIntToPhys{7098, mr::objsrv::Prop::DefaultValue};
  VTextField defaultPhysToInt{7099, mr::objsrv::Prop::DefaultValue};
  VRefField unit{16016, mr::objsrv::Prop::Unit, mr::objsrv::kind::kUnit};
  std::vector<VBoundField*> BoundFields() override {
    return {&displayFormat, &category, &useIntToPhys, &usePhysToInt, &defaultIntToPhys, &defaultPhysToInt, &unit};
  }

  // The bitfield list for category 5, else the list of the direction.
  const VCompuScaleList& GetScaleList(int direction) const;
  // The same on the list GetScaleList gives: appends, removes (the positions above move down by
  // one) and moves by a step.
  void AddListedScale(int direction, const VSmartPtr<VCompuScaleCommon>& scale) { AddTo(ListOf(direction), scale); }
  void RemoveListedScale(int direction, const VCompuScaleCommon* scale) { RemoveFrom(ListOf(direction), scale); }
  void MoveListedScale(int direction, VCompuScaleCommon* scale, int step) { MoveIn(ListOf(direction), scale, step); }
  // Appends unless a scale of the same position is there already.
  void AddScale(int direction, const VSmartPtr<VCompuScaleCommon>& scale);
  // Removes the first scale of that position; the positions above move down by one.
  void RemoveScale(int direction, const VCompuScaleCommon* scale);
  void MoveScaleUp(int direction, VCompuScaleCommon* scale);
  void MoveScaleDown(int direction, VCompuScaleCommon* scale);
  // Appends the scales whose lower and upper limit texts are equal (internal to physical to the
  // first list, physical to internal to the second).
  void CollectPointScales(VCompuScaleList& intToPhys, VCompuScaleList& physToInt) const;
  // Removes the listed scales from the list of the direction (1 or 0).
  void RemoveScales(int direction, const VCompuScaleList& scales);
  // Every unit of the workspace, loaded.
  const VDataItemDlgDataList& CollectUnitCandidates();
  // The element as compu method (null when it is none).
  ElementPtr GetModelObjectAsCompuMethod() const;
  // The scales a change to the category would drop at the next store: scales that the new
  // category does not keep at all, and scales whose symbol or constant it does not keep.
  void CountScalesDroppedBy(int category, int* dropped, int* textsDropped) const;

 private:
  // The scales of one compu content: listed newest first as the model gives them, without names
  // of their own; a scale the dialog cannot read stays in the model as it is, whichever list
  // the next store writes the content from.
  using VScaleField = VChildListField<VCompuScaleCommon, VCompuMethodDlgData>;
  static VScaleField ScaleField(int direction, bool bitfield);
  VScaleField& ListOf(int direction);
  static void AddTo(VScaleField& list, const VSmartPtr<VCompuScaleCommon>& scale);
  static void RemoveFrom(VScaleField& list, const VCompuScaleCommon* scale);
  static void MoveIn(const VScaleField& list, VCompuScaleCommon* scale, int step);
  bool CreateInPackage();
  ElementPtr Content(int direction, bool create) const;
  bool StoreScales(int direction);
  bool StoreBitfieldScales();
  // Brings the scales of the content in line with the list (updates matched, deletes unmatched
  // but not those that were never loaded, creates new ones) and puts them in the order of their
  // positions.
  bool ReconcileScales(const ElementPtr& content, const VScaleField& list);
  void WriteScale(mr::objsrv::IElement* scale, VCompuScaleCommon& data);
  int CheckIdentifiers(const VCompuScaleList& list);

  VScaleField intToPhys_ = ScaleField(compu::kIntToPhys, false);
  VScaleField physToInt_ = ScaleField(compu::kPhysToInt, false);
  VScaleField bitfield_ = ScaleField(compu::kIntToPhys, true);
  VDataItemDlgDataList unitCandidates_;
};
