#pragma once
// "Export to XML" (template 8509): the file (or, for several ECU projects, the folder), the
// AUTOSAR release and the options of an AUTOSAR XML export of model objects, written by the
// import/export server (docs/xml-exchange.md). The objects can be screened with the consistency
// check first. A refused or failed write is reported and keeps the dialog open.
#include <QString>
#include <QStringList>

#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"

class QComboBox;
class QLineEdit;
class QMenu;

namespace mr::objsrv {
class ICollection;
class IElement;
}  // namespace mr::objsrv

class VCheckStructuralConstraintsNotifyMessage;

// The texts both XML dialogs pick their files with, and their out-of-memory report.
namespace mr::reporting::xml_texts {
inline constexpr int kIdsSelectXmlFile = 8271;
inline constexpr int kIdsXmlFilter = 8272;
inline constexpr int kIdsNoXmlFile = 8294;
inline constexpr int kIdsOutOfMemory = 19013;
}  // namespace mr::reporting::xml_texts

class VXMLExport : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 8509;
  static constexpr int kPathLabel = 8531;
  static constexpr int kPath = 8622;
  static constexpr int kBrowse = 8621;
  static constexpr int kVersion = 8619;
  static constexpr int kNoExternal = 8798;
  static constexpr int kNoDataMapping = 8738;
  static constexpr int kNoEndToEnd = 8739;
  static constexpr int kCreateUuids = 8694;
  static constexpr int kAutosarPackage = 8731;
  static constexpr int kShortNameNote = 8709;
  // "Leave out what the chosen version cannot hold": an export into an older release drops
  // those items (the output window names each) instead of being refused.
  static constexpr int kDropUnsupported = 8800;
  static constexpr int kSelectCommand = 8041;
  static constexpr int kFirstRecentCommand = 8031;
  static constexpr int kRecentCount = 10;

  // The codes the version list offers, in order.
  static const std::vector<int>& ExportSchemaCodes();

  VXMLExport(mr::com::ComPtr<mr::objsrv::ICollection> objects, bool checkConsistency, QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  void OnRecent(int command);
  void OnVersionChanged();

  // Writes the collection to the path: true when it was written, or when the user chose not to
  // overwrite an existing file (nothing written); false, with the reason shown, otherwise.
  bool ExportToFile(mr::objsrv::ICollection* objects, const QString& path);

  bool FolderMode() const { return folderMode_; }
  int SelectedSchemaCode() const;
  QMenu* RecentMenu() const { return menu_; }

 private:
  // Whether the object goes into the export; folder: the folder mode's rule for an empty
  // message list.
  bool Screen(mr::objsrv::IElement* object, bool folder, VCheckStructuralConstraintsNotifyMessage* checked);
  void AddRecent(const QString& path);

  mr::com::ComPtr<mr::objsrv::ICollection> objects_;
  bool check_;
  bool folderMode_ = false;
  bool ecuProjectFlag_ = false;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ecuProjects_;
  QLineEdit* path_ = nullptr;
  QComboBox* version_ = nullptr;
  QMenu* menu_ = nullptr;
  QStringList recent_;
};

// The export of the ECU project's code generation: fixed options, release 4.6.0, no checks of
// the path (the caller's temporary file). True when the file was written.
bool ExportForCodeGeneration(mr::objsrv::ICollection* objects, const QString& path);

// Installs the export dialog behind the export commands of the command items and the import run
// behind the imports of the layers below.
void InitXmlExchangeDialogs();

// The recent lists of the XML exchange dialogs in the profile: section, entry name with "%1"
// ("File%1"), newest first, at most 10.
QStringList ReadXmlExchangeRecentList(const QString& section, const QString& entry);
void StoreXmlExchangeRecentList(const QString& section, const QString& entry, const QStringList& list);
