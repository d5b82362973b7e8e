#pragma once
// "Import from XML" (template 8510): the AUTOSAR XML files to import into the open workspace,
// each examined and admitted when it is added (docs/xml-exchange.md), the options of the import,
// and the import run itself through the import/export server. A failed import is reported and
// changes nothing; the dialog stays open with its list.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "app/xml_import_run.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"
#include "util/format.h"

class QComboBox;
class QMenu;
class QTreeWidget;

namespace mr::objsrv {
class IElement;
}
namespace mr::imex {
class ImExServer;
}

// How the import asks the user to choose: an ECU instance of a system description, an ECU
// project to update. Each answers IDOK with the choice or IDCANCEL.
struct VXmlImportChoices {
  std::function<int(const QStringList& names, QString* chosen)> ecuInstance;
  std::function<int(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& projects, int promptId,
                    mr::com::ComPtr<mr::objsrv::IElement>* chosen)>
      ecuProject;
};
// Installs the choices and answers the previous ones (without them: the ECU selection dialogs).
VXmlImportChoices SetXmlImportChoices(VXmlImportChoices choices);

// The import without a window: the files examined and admitted as they are added, and the run
// through the import/export server with the options every import of the program shares. The
// dialog shows it; a run without a user (a job, a caller below the dialog) uses it alone, since
// such a run may have no widgets at all.
class VXmlImportCore {
 public:
  VXmlImportCore(bool fixedTarget, mr::com::ComPtr<mr::objsrv::IElement> target);
  virtual ~VXmlImportCore() = default;
  VXmlImportCore(const VXmlImportCore&) = delete;
  VXmlImportCore& operator=(const VXmlImportCore&) = delete;

  // For callers that fill the list: examines and admits the file (messages as boxes, or to the
  // output window when silent) and puts it in front of the last-import list; true when admitted.
  bool AddFile(const QString& path);
  // The run without a window over the last-import list, with the preset's options when given;
  // mode: 0 plain, 1 system template files, 2 with the import mode preset.
  bool RunSilent(int mode, const VImportOptionSet* preset = nullptr);

  void GetOptions(VImportOptionSet* out) const;
  void SetOptions(const VImportOptionSet& options);
  int ImportMode() const { return mode_; }
  QStringList ListedPaths() const { return paths_; }
  // The server error of the last failed import (S_OK when none) and its description.
  HRESULT LastError(QString* description = nullptr) const;
  // Why the last file AddFile did not list was refused (the reader's words where it did not read).
  const QString& LastRefusal() const { return refusal_; }

 protected:
  struct Listed {
    int kind = 0;
    int schemaCode = 0;
    bool autosar4 = true;
  };
  // A file was admitted to the list (the dialog shows it and remembers it as recent).
  virtual void OnAdmitted(const QString& path, int schemaCode, bool updateRecent);
  void Message(int id, std::initializer_list<FormatArg> args = {});
  bool Admit(const QString& path, int kind, bool autosar4, bool communication, const QStringList& ecus, bool interactive);
  bool AddExamined(const QString& path, bool interactive, bool updateRecent);
  void GenerationWarning();
  void ForceModeOptions(int* v) const;
  // The run after the checks of the list; false when it was refused or failed (reported).
  bool Import(bool interactive);
  bool SilentRun();
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ConfiguratorProjects() const;

  bool fixedTarget_;
  mr::com::ComPtr<mr::objsrv::IElement> target_;
  int mode_ = 0;
  bool silent_ = false;
  bool request_ = false;  // run for a caller below the dialog (RunRequest)
  bool reportErrors_ = true;
  int selective_ = 0;
  QStringList paths_;
  std::map<QString, Listed> files_;
  std::set<QString> ecuInstances_;
  HRESULT lastError_ = S_OK;
  QString lastErrorText_;
  QString refusal_;

 private:
  friend class VXMLImport;  // its run for callers below it drives either
};

class VXMLImport : public VTableDialog, public VXmlImportCore {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 8510;
  static constexpr int kList = 16190;
  static constexpr int kAddFiles = 8685;
  static constexpr int kRemove = 8622;
  static constexpr int kClear = 8611;
  static constexpr int kCheckDifferences = 8577;
  static constexpr int kSubstitute = 8627;
  static constexpr int kKeepUuids = 8823;
  static constexpr int kNullByte = 8724;
  static constexpr int kSelectiveLabel = 8657;
  static constexpr int kSelective = 8613;
  static constexpr int kPackageLabel = 8656;
  static constexpr int kPackageImport = 8748;
  static constexpr int kMerge = 8662;
  static constexpr int kPresetGroup = 8628;
  static constexpr int kUsePreset = 8511;
  static constexpr int kSetPresetForCreated = 8512;
  static constexpr int kPresetForCreated = 8609;
  static constexpr int kLockingGroup = 8630;
  static constexpr int kLockCreated = 8626;
  static constexpr int kAllowLocked = 8625;
  static constexpr int kPostGroup = 8631;
  static constexpr int kConsistencyCheck = 8510;
  static constexpr int kReplaceLegacy = 8741;
  static constexpr int kSelectFileCommand = 8019;
  static constexpr int kFirstRecentFileCommand = 8009;
  static constexpr int kFirstRecentFolderCommand = 8020;

  // fixedTarget: the package import is locked and no ECU project is chosen; target: the ECU
  // project the import is for (may be null).
  VXMLImport(QWidget* parent, bool fixedTarget = false, mr::com::ComPtr<mr::objsrv::IElement> target = {});

  // Runs the import: modal (true when it was carried out) or without a window (silent) over the
  // last-import list, with the preset's options when given. mode: 0 plain, 1 system template
  // files, 2 with the import mode preset.
  bool Run(bool reportErrors, int mode, bool silent, const VImportOptionSet* preset = nullptr);

  // The import of a caller below the dialog (app/xml_import_run.h): the files added, the run
  // with the request's options, the last-import list emptied before and after.
  static VXmlImportOutcome RunRequest(const VXmlImportRequest& request);
  static void ClearLastImportList();
  static QStringList LastImportList();

  // Stamps the ECU project's records of the service component files of the list with the
  // files' times (a read-only project has none stamped); true when one changed.
  static bool UpdateServiceComponentFileTimes(mr::objsrv::IElement* ecuProject, const QStringList& importList);
  // The same for every ECU project of the model; the watcher takes the stamped ones as they are.
  static void UpdateAllServiceComponentFileTimes(const QStringList& importList);

  // The actions of the dialog.
  void OnInitDialog() override;
  void OnOK() override;
  // Adds the file (or the files of a ".txt" file list) as "Add File(s)" does.
  void AddPath(const QString& path, bool updateRecent = true);
  void OnBrowse(const QString& start);
  void OnRemove();
  void OnClear();

  QMenu* AddMenu() const { return menu_; }

 private:
  void OnAdmitted(const QString& path, int schemaCode, bool updateRecent) override;
  void AddRow(const QString& path, int schemaCode);
  void RemovePath(const QString& path);
  void UpdateEnableState();
  void RebuildMenu();
  void OptionsToControls();
  void ControlsToOptions();
  QTreeWidget* list_ = nullptr;
  QMenu* menu_ = nullptr;
  QStringList recentFiles_, recentFolders_, recentLists_;
};
