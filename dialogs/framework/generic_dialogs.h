#pragma once
// Small modal dialogs that several editors open: reordering a list of names, choosing one name,
// choosing which service component files to import, the export of graphic sheets, and the
// question about externally modified service component files. All but the import question are
// resizable dialogs whose controls follow the window by their anchors; every one runs through
// the modal runner.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/object/data_item.h"
#include "dialogs/framework/table_dialog.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class VAdvancedListCtrl;
class VGridListCtrl;

// ---- reordering

// One entry of the list being reordered.
struct VReorderEntry {
  bool selected = false;
  QString name;
  friend bool operator==(const VReorderEntry&, const VReorderEntry&) = default;
};
// Each run of selected entries with an unselected entry directly above it moves up one place,
// that entry going below the run; a run at the top stays. Nothing with fewer than two entries.
void MoveSelectedEntriesUp(std::vector<VReorderEntry>& entries);
// The mirror image.
void MoveSelectedEntriesDown(std::vector<VReorderEntry>& entries);
// The same moves over positions: the old position of each new position after the selected
// positions moved up (or down) one place. Lists that keep more than a name per row use these.
std::vector<std::size_t> OrderAfterMovingUp(const std::vector<bool>& selected);
std::vector<std::size_t> OrderAfterMovingDown(const std::vector<bool>& selected);

// "Reorder Sheets" (template 14201): the caller's names in a list with move buttons; OK writes
// the new order back into the caller's list.
class VReorderListCtrlDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14201;
  static constexpr int kGroup = 6520;
  static constexpr int kList = 16116;
  static constexpr int kMoveUp = 37782;
  static constexpr int kMoveDown = 37783;

  // names is read now and rewritten on OK; entries whose name equals one of preselected (exactly)
  // start selected.
  VReorderListCtrlDlg(const QString& title, QStringList* names, const QStringList& preselected,
                      QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnMoveUp();
  void OnMoveDown();
  void OnOK() override;
  const std::vector<VReorderEntry>& Entries() const { return entries_; }
  VAdvancedListCtrl* List() const { return list_; }

 private:
  void FillList();
  void TakeSelection();

  QString title_;
  QStringList* names_;
  QStringList preselected_;
  std::vector<VReorderEntry> entries_;
  VAdvancedListCtrl* list_ = nullptr;
  bool filling_ = false;
};

// "Sheet Selection" (template 14200): one name of the caller's list.
class VSheetSelectionDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14200;
  static constexpr int kList = 16116;

  explicit VSheetSelectionDlg(const QStringList& names, QWidget* parent = nullptr);
  void OnInitDialog() override;
  void OnOK() override;
  // The chosen name after OK (empty when none was selected).
  const QString& GetSelectedName() const { return chosen_; }
  VGridListCtrl* List() const { return list_; }

 private:
  QStringList names_;
  QString chosen_;
  VGridListCtrl* list_ = nullptr;
};

// "Import Service Component Files" (template 16430): all files, all observed files or the
// selected files (offered only when the caller has a selection). Its size is fixed.
class VImportSSWCDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 16430;
  static constexpr int kAllFiles = 16678;
  static constexpr int kObservedFiles = 16679;
  static constexpr int kSelectedFiles = 16680;

  explicit VImportSSWCDlg(bool selectionExists, QWidget* parent = nullptr);
  // 0 all files, 1 all observed files (the default), 2 the selected files.
  int GetChoice() const { return choice_; }
  void SetChoice(int choice);

 private:
  int choice_ = 1;
  bool selectionExists_;
  QButtonGroup* group_ = nullptr;
};

// "Export graphic sheets" (template 6288): output folder, file name prefix and image type.
class VExportGraphicSheetsDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 6288;
  static constexpr int kOutputGroup = 6592;
  static constexpr int kOutputPath = 6588;
  static constexpr int kBrowse = 6590;
  static constexpr int kNameGroup = 6593;
  static constexpr int kPrefix = 6591;
  static constexpr int kType = 6589;

  explicit VExportGraphicSheetsDlg(QWidget* parent = nullptr);
  void OnInitDialog() override;
  void OnBrowse();
  void OnOK() override;

  const QString& GetOutputPath() const { return outputPath_; }
  const QString& GetPrefix() const { return prefix_; }
  // The formats of string 16337 in its order: 0 "Scalable Vector Graphics (*.svg)", 1 "JPEG
  // Fileformat (*.jpg)" (the default), 2 PNG, 3 BMP, 4 PDF.
  int GetTypeIndex() const { return typeIndex_; }

 private:
  QString globalOutputPath_;
  QString outputPath_;
  QString prefix_;
  int typeIndex_ = 1;
  QLineEdit* path_ = nullptr;
  QLineEdit* prefixEdit_ = nullptr;
  QComboBox* type_ = nullptr;
};

// Where the export dialog finds the global output path of the generator tool settings (the
// application registers it; without it the path starts empty).
void SetGlobalOutputPathSource(std::function<QString()> source);

// The question whether to import the service component files of an ECU project that changed
// outside the program (template 16432, caption "ECU-Project"). DoModal answers 6 (Yes) or 7 (No).
class VExternalFilesModifiedDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 16432;
  static constexpr int kIcon = 242;
  static constexpr int kText = 238;
  static constexpr int kDetails = 219;
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;
  static constexpr int kMessage = 16433;

  // information is handed on to the details dialog as it is.
  // Closing the window is the answer No.
  VExternalFilesModifiedDlg(const VSmartPtr<VDataItem>& ecuProject, QStringList information, QWidget* parent = nullptr);
  void OnInitDialog() override;
  void OnDetails();
  QString Text() const;
  void reject() override { done(kNo); }
  // What "&Details..." opens (the file timestamp details); without one the request goes to the
  // modal runner by its class name.
  void SetDetailsRunner(std::function<void(QWidget* parent)> runner) { details_ = std::move(runner); }

 private:
  VSmartPtr<VDataItem> ecuProject_;
  QStringList information_;
  std::function<void(QWidget*)> details_;
};

