#pragma once
// "Save as" (the target workspace file and the AUTOSAR release it is written in) and "Convert
// Workspace" (whether a workspace of an older format may be converted, and whether obsolete
// files go).
#include <QString>

#include <utility>
#include <vector>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/table_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VWorkspace;
namespace mr::objsrv {
class IModel;
}

class VSaveAsDlgData : public VDlgDataOf<VSaveAsDlgData> {
 public:
  // The workspace's path, the release its file names (4.2.2 when it names none this program
  // writes) and whether its first ECU project belongs to a project-assistant project.
  void InitFromWorkspace(VWorkspace& workspace);
  void InitFrom(mr::objsrv::IModel* model, const QString& workspacePath);

  QString path;
  bool project = false;
  int schemaCode = 31;
};

// The items of the version choice: schema code and label, in list order. The labels are the
// even tokens of the "|"-separated string (the odd ones are file patterns); label n gets the
// n-th release a workspace file can name (code 0 beyond the end).
std::vector<std::pair<int, QString>> SaveAsVersionItems(int stringId);

class VSaveAsDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16450;
  static constexpr int kVersionCombo = 16798;
  static constexpr int kPathEdit = 16799;
  static constexpr int kProjectLabel = 16800;
  static constexpr int kBrowse = 16131;
  static constexpr int kDefaultSchemaCode = 25;
  VSaveAsDlg(VSaveAsDlgData& data, int versionStringId, QWidget* parent = nullptr);

  // The code of the selected item; 25 when none is selected.
  int GetSelectedSchemaCode() const;
  int FindSchemaIndex(int code) const;
  void SelectSchema(int code);
  void Browse();

 protected:
  void OnOK() override;

 private:
  VSaveAsDlgData& data_;
  std::vector<std::pair<int, QString>> items_;
  QComboBox* versions_;
  QLineEdit* path_;
  QLabel* projectLabel_;
  QPushButton* browse_;
};

class VConvertWorkspaceDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16459;
  static constexpr int kText = 16884;
  static constexpr int kDeleteObsolete = 16883;
  // The workspace path is kept, not shown. Yes answers kYes, No kNo, closing IDCANCEL.
  explicit VConvertWorkspaceDlg(const QString& workspacePath, QWidget* parent = nullptr);
  // After "Yes": whether obsolete files are to be deleted.
  bool deleteObsolete = false;
  const QString& WorkspacePath() const { return workspacePath_; }

 protected:
  void OnOK() override;

 private:
  QString workspacePath_;
  QCheckBox* delete_;
};
