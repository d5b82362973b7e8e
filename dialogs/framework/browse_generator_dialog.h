#pragma once
// "Generation Settings" (template 10091): which template generator the workspace uses (the SIP's
// own, when the SIP of the project-assistant file holds one, or the program's own) and where it
// writes. OK stores the choice in the workspace options.
#include <QString>

#include "dialogs/framework/table_dialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class VWorkspaceOptions;

// Where the SIP generator was looked for and what was found.
struct VSipGeneratorSearch {
  bool found = false;
  QString reason;         // why it was not found
  QString generatorPath;  // the SIP's command-line program, when found
};
// The rules of the search: a project-assistant file must be given, its SIP folder must be named
// and exist, and hold the RTE generator in one of its three places.
VSipGeneratorSearch FindSipGenerator(const QString& projectAssistantFile, const QString& sipPath);

// The output folder the settings offer: the configured one, except that the installation's
// default ("$(InstallDir)/Output/") where the user cannot write or make it becomes the folder
// "Output" beside the workspace; notWritable then names the installation's folder (else empty).
QString WritableGeneratorOutputFolder(const QString& configured, QString* notWritable = nullptr);

class VBrowseGeneratorDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 10091;
  static constexpr int kGroup = 10594;
  static constexpr int kUseSip = 10592;
  static constexpr int kSipPath = 10591;
  static constexpr int kUseOwn = 10593;
  static constexpr int kOwnPath = 16604;
  static constexpr int kBrowseOwn = 16606;
  static constexpr int kOutputPath = 16605;
  static constexpr int kBrowseOutput = 16607;

  // options: the open workspace's (read at initialisation, written on OK). storedSipPath and
  // projectAssistantFile: what the workspace names; the file's own SIP folder replaces the
  // stored one when the file can be read.
  VBrowseGeneratorDlg(VWorkspaceOptions* options, const QString& storedSipPath, const QString& projectAssistantFile,
                      QWidget* parent = nullptr);
  void OnInitDialog() override;
  void OnBrowseOwn();
  void OnBrowseOutput();
  void OnOK() override;

  // The generator chosen on OK.
  const QString& GetGeneratorPath() const { return chosen_; }
  const VSipGeneratorSearch& Search() const { return search_; }

 private:
  void UpdateStates();

  VWorkspaceOptions* options_;
  QString storedSipPath_;
  QString projectAssistantFile_;
  VSipGeneratorSearch search_;
  QString ownPath_;
  QString outputPath_;
  QString chosen_;
  bool useSip_ = false;
  QRadioButton* useSipButton_ = nullptr;
  QRadioButton* useOwnButton_ = nullptr;
  QLineEdit* sipEdit_ = nullptr;
  QLineEdit* ownEdit_ = nullptr;
  QLineEdit* outputEdit_ = nullptr;
  QPushButton* browseOwn_ = nullptr;
};
