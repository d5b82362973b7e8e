#pragma once
// "Generate Report" (template 8383): the output file of a report on the selected ECU project or
// component types. "Generate" checks the path, makes the "<name>_html" folder with "data" and
// "image" beside the output file, writes the report data file and starts the report runner;
// the dialog closes when the report is written and stays open, with the runner's message, when
// it is not.
#include <QString>
#include <QStringList>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"

class QComboBox;
class QLineEdit;
class QMenu;

namespace mr::objsrv {
class ICollection;
}
namespace mr::imex {
class OutputGuard;
}

// The report's recent output files in the profile ("Recent Report Output Files", "File1" to
// "File10"), newest first.
QStringList RecentReportFiles();
void StoreRecentReportFiles(const QStringList& files);

class VReportSettingsDialog : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 8383;
  static constexpr int kOutputLabel = 8623;
  static constexpr int kOutputFile = 8645;
  static constexpr int kBrowse = 8646;
  static constexpr int kFormatLabel = 8647;
  static constexpr int kFormat = 8654;
  static constexpr int kIncluded = 8648;
  static constexpr int kCommunication = 8649;
  static constexpr int kComponents = 8650;
  static constexpr int kGraphics = 8651;
  static constexpr int kSelectFileCommand = 36276;
  static constexpr int kFirstRecentCommand = 36277;
  static constexpr int kRecentCount = 10;

  VReportSettingsDialog(mr::com::ComPtr<mr::objsrv::ICollection> selection, QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnSelectFile();
  void OnRecentFile(int command);
  void OnFormatChanged();
  // "Generate": replaces OK.
  void OnGenerate();
  void OnOK() override { OnGenerate(); }

  QMenu* RecentMenu() const { return menu_; }
  const QStringList& RecentList() const { return recent_; }

 private:
  // Writes and saves the report data file and its pictures; false when the selection is
  // refused. Where `guard` refuses a picture or the data file, nothing is put in place and
  // `refusal` says why.
  bool WriteReportData(const QString& imageFolder, const mr::imex::OutputGuard& guard, QString* refusal);
  void AddRecent(const QString& path);

  mr::com::ComPtr<mr::objsrv::ICollection> selection_;
  QLineEdit* output_ = nullptr;
  QComboBox* format_ = nullptr;
  QMenu* menu_ = nullptr;
  QStringList recent_;      // the recent-file list, newest first
  QStringList menuPaths_;   // the paths shown in the menu, in menu order
  QString htmlFolder_, baseName_, dataFile_;
};

// Runs the dialog on the selection when it holds at least one object.
void RunReportDialog(mr::com::ComPtr<mr::objsrv::ICollection> selection, QWidget* parent = nullptr);
