#pragma once
// The pages of compu scales: the list pages of the compu method sheet ("Int To Phys", "Phys To
// Int" and, for bitfield text tables, the bitfield scales page), which list the scales of a
// direction and show the selected one in a nested sheet beside the list, and the pages of that
// nested sheet (the compu scale page or the bitfield scale page, and the description).
#include <QSet>
#include <QStringList>
#include <QVector>

#include "core/constants/dialog_texts.h"
#include "dialogs/compu/compu_method_data.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/ordered_list_page.h"
#include "dialogs/framework/typed_page.h"
#include "platform/gui/report_list.h"

class QLineEdit;

// Limit and default value edits: decimal numbers, also in the exponent form other tools write;
// at most 256 characters.
void InitLimitEdit(QLineEdit* edit);

// "Properties" (6310) of a scale of the categories 0 to 4.
class VCompuScalePropPage : public VTypedNestedPage<VCompuScaleDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6310;
  static constexpr int kSymbolEdit = 6819;
  static constexpr int kConstantEdit = 6817;
  static constexpr int kLabelEdit = 6791;
  static constexpr int kRangeCombo = 14630;
  static constexpr int kMinimumEdit = 14627;
  static constexpr int kMinusInfCheck = 14657;
  static constexpr int kMaximumEdit = 14633;
  static constexpr int kPlusInfCheck = 14658;
  static constexpr int kFactorEdit = 14635;
  static constexpr int kOffsetEdit = 14637;

  explicit VCompuScalePropPage(VNotifyParent* notifyParent = nullptr);

 protected:
  // What the category does not use shows as the scale converts it; the scale keeps it.
  bool ToControls(VCompuScaleDlgData& scale, bool complete) override;

 private:
  VCompuScaleDlgData* Scale() const { return Data(); }
  void UpdateLimitEdits();
};

// "Properties" (14463) of a bitfield scale. The page keeps the mask, the bit list and the three
// forms of the value consistent while the user edits any one of them: leaving an edit commits
// its text into the others.
class VCompuScaleBitfieldPropPage : public VTypedNestedPage<VCompuScaleBitfieldDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14463;
  static constexpr int kSymbolEdit = 7109;
  static constexpr int kConstantEdit = 7110;
  static constexpr int kLabelEdit = 7107;
  static constexpr int kMaskEdit = 6793;
  static constexpr int kBitListEdit = 6794;
  static constexpr int kDecimalEdit = 6795;
  static constexpr int kValueBinaryEdit = 6798;
  static constexpr int kValueInRangeEdit = 6797;

  explicit VCompuScaleBitfieldPropPage(VNotifyParent* notifyParent = nullptr);
  // Commits what is pending, marks a value out of the mask's range once, then takes the edits.
  bool CommitData() override;

  void CommitMask();
  void CommitBitList();
  void CommitValueDecimal();
  void CommitValueBinary();
  void CommitValueInRange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The page keeps the texts it last showed or took: what a refused edit goes back to.
  bool ToControls(VCompuScaleBitfieldDlgData& scale, bool complete) override;
  // A changed label or mask may go to the scales that share them, after asking.
  bool FromControls(VCompuScaleBitfieldDlgData& scale, bool complete) override;

 private:
  enum Flag { kMaskFlag = 1, kBitListFlag = 2, kDecimalFlag = 4, kBinaryFlag = 8, kInRangeFlag = 16 };
  VCompuScaleBitfieldDlgData* Scale() const { return Data(); }
  void Edited(int id);
  void Show(int id, const QString& text);
  void UpdateValueInRange();
  // A refused text: the message, and the edit shows the last good text again.
  void Refuse(int id, const QString& goodText, int messageId, const char* what);
  void PropagateLabelMaskChange();
  // The texts of the scale as the last good ones an edit goes back to when it refuses a text.
  void TakeGoodTexts(const VCompuScaleBitfieldDlgData& scale);

  // The last good texts: what the scale holds, and what the edits committed since.
  QString label_ = QStringLiteral("Bitfield");
  QString mask_, bitList_, valueDecimal_, valueBinary_, valueInRange_;
  int flags_ = 0;
  QSet<QString> markedPairs_;
};

// The nested sheet that shows one scale: the compu scale page, or the bitfield scale page for a
// bitfield text table, and the description.
class VCompuScaleNestedPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  explicit VCompuScaleNestedPropSheet(VNotifyParent* owner);
  bool RemoveAllPages() override;

  VCompuScalePropPage* scalePage;
  VDescriptionPropPage<VMerovanDataNestedPropPage>* descriptionPage;
  VCompuScaleBitfieldPropPage* bitfieldPage;
};

// What both list pages share: the list of the scales of one direction in the framework's ordered
// list (row data: the scale; the columns and the keys of "Define Order..." from the page's column
// table), the nested sheet of the selected scale, and the buttons New, up, down,
// "Define Order..." and Delete around a second button of the page's own. The order is the
// scales' positions, which the page changes; the compu method keeps the scales.
class VCompuScaleListPage : public VTypedDataPage<VOrderedListPage, VCompuMethodDlgData> {
 public:
  static constexpr int kList = 16190;

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;
  void UpdateMoveButtons() override { UpdateScaleButtons(); }

  void FillList(bool sort);
  void UpdateScaleButtons();
  void OnSelectionChanged() { SelectionChanged(); }
  void OnNew();
  void OnDelete();
  void OnMoveUp() { Move(-1); }
  void OnMoveDown() { Move(+1); }
  void OnDefineOrder();

  VCompuScaleNestedPropSheet* ScaleSheet() const { return scaleSheet_; }
  int GetDirection() const { return direction_; }
  // The scale of a row, or null.
  VCompuScaleCommon* ScaleOfRow(int row) const;

 protected:
  // The page's table holds the list, the nested sheet's frame and the buttons, the second
  // button (of the page's own) at secondId; columns: the list's columns and the keys of its
  // "Define Order..." dialog.
  VCompuScaleListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, int direction,
                      std::span<const VControlSpec> controls, int secondId, const DialogColumnTable& columns);
  VCompuMethodDlgData* Method() const { return Data(); }
  const VCompuScaleList& Scales() const { return Method()->GetScaleList(direction_); }
  int PositionOf(const VDialogData* child) const override;
  bool HoldsChild(const VDialogData* child) const override;
  QStringList ColumnTexts(const VDialogData& child) const override;
  QStringList OrderTexts(int row) const override;
  // The texts of columns 1 and on.
  virtual QStringList RowTexts(const VCompuScaleCommon& scale) const = 0;
  // A new scale for the page's direction, loaded and named, or null.
  virtual VSmartPtr<VCompuScaleCommon> MakeNewScale() = 0;
  virtual void OnSecondButton() = 0;
  // Adds the scale at the end, shows it selected and reports the page modified.
  void AppendScale(const VSmartPtr<VCompuScaleCommon>& scale);
  void SelectPosition(int position);
  bool IsSortedByIndex() const;
  // The scale the nested sheet shows, or null.
  VCompuScaleCommon* ShownScale() const;

  int direction_;
  VCompuScaleNestedPropSheet* scaleSheet_ = nullptr;

 private:
  void Move(int step);
};

// "Int To Phys" / "Phys To Int" (6309): the scales of one direction of a compu method of the
// categories 0 to 4.
class VCompuScalesPropPage : public VCompuScaleListPage {
 public:
  static constexpr int kTemplateId = 6309;
  static constexpr int kSortByValue = 7044;
  VCompuScalesPropPage(VSmartPtr<VDialogData> data, int direction);
  // Puts the scales in the order of their values, numerically (infinite limits at the ends).
  void OnSortByValue();

 protected:
  QStringList RowTexts(const VCompuScaleCommon& scale) const override;
  VSmartPtr<VCompuScaleCommon> MakeNewScale() override;
  void OnSecondButton() override { OnSortByValue(); }
};

// The bitfield scales (14464) of a compu method of the category "BitfieldTextTable".
class VCompuScalesBitfieldPropPage : public VCompuScaleListPage {
 public:
  static constexpr int kTemplateId = 14464;
  static constexpr int kCopy = 16090;
  VCompuScalesBitfieldPropPage(VSmartPtr<VDialogData> data, int direction);
  // A copy of the selected scale at the end, with its own symbol and constant.
  void OnCopy();

 protected:
  QStringList RowTexts(const VCompuScaleCommon& scale) const override;
  VSmartPtr<VCompuScaleCommon> MakeNewScale() override;
  void OnSecondButton() override { OnCopy(); }
};
