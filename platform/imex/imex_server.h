#pragma once
// The import/export server the export and import runs of the tool talk to: schema names by
// code, export of a collection of model elements into one AUTOSAR XML file in a chosen schema
// release, examination of a file, and import of AUTOSAR XML files into the model.
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/com/hresult.h"
#include "platform/imex/release_fit.h"

namespace mr::objsrv {
class Model;
class ICollection;
class IElement;
}  // namespace mr::objsrv

namespace mr::imex {

// Where an import puts the AUTOSAR 4 form of an AUTOSAR 3 file: "<name>_AR4.arxml" in the
// importing workspace's folder (`workspaceFolder`; beside the file for a workspace without a folder
// yet), numbered "_AR4_2", ... when that is taken by another file.
QString Autosar4FormPath(const QString& autosar3File, const QString& workspaceFolder);

struct ExportResult;
class ImportRun;
struct SchemaInfo;

class ImExServer {
 public:
  using OutputLine = std::function<void(const QString& text, int category)>;  // category 0 output, 1 error

  void SetObjectServer(mr::objsrv::Model* model) { model_ = model; }
  void SetOutputLine(OutputLine sink) { output_ = std::move(sink); }

  // Export settings, in the order the export run sets them.
  HRESULT SetSchemaVersion(int code);
  void SetSkipExternalElements(bool skip) { skipExternal_ = skip; }  // elements of read-only files
  void SetCreateUuids(bool create) { createUuids_ = create; }       // UUID on identifiable elements lacking one
  void SetExportAutosarPackage(bool exportIt) { exportAutosarPackage_ = exportIt; }  // the /AUTOSAR package
  // The elements the exported ones refer to, and those they refer to, are written too.
  void SetExportReferencedElements(bool exportThem) { exportReferenced_ = exportThem; }
  // Packages and the elements of each package are written in the order of their short names.
  void SetSortElements(bool sort) { sortElements_ = sort; }
  // Systems (ECU projects) and end-to-end protection sets are written when named in the
  // collection, or, with these set, also from the packages written; the data mappings of the
  // systems written only with the last one set.
  void SetExportSystems(bool exportThem) { exportSystems_ = exportThem; }
  void SetExportEndToEndProtections(bool exportThem) { exportEndToEnd_ = exportThem; }
  void SetExportDataMappings(bool exportThem) { exportDataMappings_ = exportThem; }
  // An export is checked against the release it is written in before it is written (see
  // release_fit.h); what the release cannot hold refuses the export (nothing written, the output names
  // each item) or, with this set, is left out of it, each item named in the output.
  void SetDropUnsupported(bool drop) { dropUnsupported_ = drop; }
  // Off: the export is written as the model holds it, unjudged by its release (the code
  // generation's exchange file, which only this tool's generator reads: a value another tool
  // would refuse must not stop a generation, nor be left out of what it reads). On by default.
  void SetJudgeRelease(bool judge) { judgeRelease_ = judge; }
  // What a refusal tells the user to do to leave those out (the export dialog's check box unless set).
  void SetDropWay(DropWay way) { dropWay_ = way; }

  // "AUTOSAR 4.3.1" for the codes 24..36 of AUTOSAR 4; E_INVALIDARG for any other code.
  HRESULT GetSchemaName(int code, int flags, QString* out) const;
  // Writes the elements (packages with everything in them; other elements with their top-level
  // owner) into one file. The path is written atomically; nothing is written on failure.
  HRESULT Export(mr::objsrv::ICollection* elements, const QString& path);
  // The same elements as a workspace of their own: the workspace file at mcfPath (in the schema
  // set) listing one AUTOSAR XML file "<name>.arxml" beside it, written together as one save.
  // Neither file may be one of the open workspace or of another workspace in that folder.
  HRESULT ExportWorkspace(mr::objsrv::ICollection* elements, const QString& mcfPath);

  // What a file holds, as the import dialog sorts files (docs/xml-exchange.md).
  enum FileKind {
    kNoAutosarFile = 0,
    kDesignFile = 1,             // components, interfaces, data types, ...: no system, no communication
    kSystemTemplateFile = 2,     // communication (clusters, frames, PDUs, signals, ECU instances), no system
    kEcuConfigurationFile = 3,   // ECU configuration values
    kEcuExtractFile = 4,         // a system of category ECU_EXTRACT
    kSystemDescriptionFile = 8,  // any other system; names its ECU instances
  };
  struct FileInfo {
    int schemaCode = 0;  // 0: no AUTOSAR file; 7..20 AUTOSAR 2.1 to 3.2; 24..36 AUTOSAR 4; 23 another 4.x
    bool autosar4 = false;
    QString release;     // "4.3.1", "R22-11", "3.2.1"
    int kind = kNoAutosarFile;
    bool communication = false;  // the file holds clusters, frames or PDUs
    QStringList ecuInstances;    // the short names of its ECU instances, in file order, once each
  };
  // Reads the file (AUTOSAR 2.1 to 4.x) and tells its schema and kind. A file that does not read
  // as XML fails; an XML file of no AUTOSAR schema answers schema code 0.
  HRESULT ExamineFile(const QString& path, FileInfo* out) const;

  // What becomes of an element of an imported file whose path the model holds already.
  enum ExistingElements {
    kRefuseExisting,     // the import fails and nothing changes
    kOverwriteExisting,  // the model's element is replaced by the imported one
    kKeepExisting,       // the model's element stays; the imported one is left out
  };
  // A file the import takes otherwise than as it stands (elements left out, the model's UUIDs
  // kept) comes in as "<name>_Imported.arxml" in the workspace's folder; the file itself is never
  // written.
  void SetExistingElements(ExistingElements mode) { existing_ = mode; }
  // The elements the import adds are locked.
  void SetLockImportedElements(bool lock) { lockImported_ = lock; }
  // A locked element of the model may be replaced by an imported one, which is locked as it was;
  // off (the default), such a replacement fails the import, naming the element.
  void SetAllowLockedChanges(bool allow) { allowLocked_ = allow; }
  // An element that replaces one of the model takes the imported UUID (else it keeps the model's).
  void SetOverwriteUuids(bool overwrite) { overwriteUuids_ = overwrite; }
  // An imported element whose UUID is that of an element of the model at another path is that
  // element (moved or renamed since): it is refused, kept or replaced as one of the same path.
  // Off (the default): elements are told apart by their paths only.
  void SetMatchUuids(bool match) { matchUuids_ = match; }
  // The workspace's default package for the elements of a model type (sub-key -1: every
  // element of the type). Null clears the entry. The caller hands the whole map at every use.
  void SetDefaultPackage(int modelType, int subKey, mr::objsrv::IElement* package);
  void ClearDefaultPackages() { defaultPackages_.clear(); }
  // "Use Default Packages": an imported element of a type with a default package is moved into
  // that package (references follow), unless an element of its name is there already; then it
  // stays where its file put it and the output says so. Off ("Import from File"), the default.
  void SetUseDefaultPackages(bool use) { useDefaultPackages_ = use; }
  // "Substitute missing objects": a reference of an imported file to an element that neither
  // the workspace nor the import holds names instead the one element of the reference's kind
  // (its DEST) and short name that either holds, where there is exactly one; otherwise it stays
  // as written. "Merge AR elements from different packages": an imported element whose kind and
  // short name only one element of the workspace has, in another package, is taken for that
  // element: it is left out and the imported files' references to it (and to what lies in it)
  // name the workspace's element. A file either changes comes in as "<name>_Imported.arxml";
  // read-only files (service components, the configurator's) are taken as they stand. Both
  // off by default.
  // A file the workspace holds as a document that changed since it was read is read again in
  // place (docs/xml-exchange.md); one unchanged is refused as part of the workspace, or, with
  // this set (the re-import of a project's files), brings nothing.
  void SetSkipUnchangedWorkspaceFiles(bool skip) { skipUnchanged_ = skip; }
  void SetSubstituteMissingElements(bool substitute) { substituteMissing_ = substitute; }
  void SetMergeElementsOfOtherPackages(bool merge) { mergeOtherPackages_ = merge; }

  // Only the communication of the files is imported (systems, ECU instances, clusters, frames,
  // PDUs, signals and their groups); their other elements are left out of the imported files.
  void SetCommunicationOnly(bool only) { communicationOnly_ = only; }
  // The one ECU instance a system description is imported for: its other ECU instances, and the
  // systems' references to them, are left out. Empty (the default): all of them.
  void SetEcuInstance(const QString& name) { ecuInstance_ = name; }
  // The imported files come in as copies in this folder (named like them, numbered when taken),
  // written with the next save; the files themselves never become the workspace's. Empty (the
  // default): the files are added where they are.
  void SetCopyIntoFolder(const QString& folder) { copyInto_ = folder; }
  // The imported files come in read-only (service component files): nothing of them is edited
  // or written with the workspace.
  void SetReadOnlyDocuments(bool readOnly) { readOnlyDocuments_ = readOnly; }
  // A file the configurator of an ECU project owns (a service component of the project's
  // service-components folder, its evaluated variant set): it comes in read-only, whatever the
  // other files do. False takes the mark back.
  void SetConfiguratorFile(const QString& path, bool mark);
  bool IsConfiguratorFile(const QString& path) const;

  // Reads every file; when all read and the model holds none of their elements (or the mode
  // says what becomes of those), adds them as documents of the model. Otherwise nothing changes
  // and the error names the file. An AUTOSAR 2.1 to 3.2 file is converted to the workspace's
  // release (docs/autosar3-conversion.md): its AUTOSAR 4 form is the document added, as
  // "<name>_AR4.arxml" in the workspace's folder, written with the next save; the file itself
  // stays as it is. A file that another workspace lists (OtherWorkspaceListing) comes in as a
  // copy in the workspace's folder.
  HRESULT Import(const QStringList& paths);
  // The paths of the packageable elements the last import added.
  const QStringList& ImportedElementPaths() const { return imported_; }

 private:
  friend class ImportRun;  // the steps of Import (imex_import.cpp)
  // The AUTOSAR XML text an export of the elements writes, and how many elements it holds.
  HRESULT ExportText(mr::objsrv::ICollection* elements, std::string* text, std::size_t* written);
  // An export into a release older than its files' is checked against that release: refused, or
  // what the release cannot hold left out, each item in the output.
  HRESULT FitExportToRelease(ExportResult& r, const SchemaInfo& schema);
  void NameOutsideReferences(const ExportResult& r) const;
  mr::objsrv::Model* model_ = nullptr;
  OutputLine output_;
  int schemaCode_ = 0;  // 0: none set, the newest release
  bool skipExternal_ = false;
  bool createUuids_ = false;
  bool exportAutosarPackage_ = true;
  bool exportReferenced_ = false;
  bool sortElements_ = false;
  bool exportSystems_ = true;
  bool exportEndToEnd_ = true;
  bool exportDataMappings_ = true;
  bool dropUnsupported_ = false;
  bool judgeRelease_ = true;
  DropWay dropWay_ = DropWay::kExportDialog;
  ExistingElements existing_ = kRefuseExisting;
  bool lockImported_ = false;
  bool allowLocked_ = false;
  bool overwriteUuids_ = false;
  bool matchUuids_ = false;
  bool useDefaultPackages_ = false;
  bool substituteMissing_ = false;
  bool skipUnchanged_ = false;
  bool mergeOtherPackages_ = false;
  bool communicationOnly_ = false;
  QString ecuInstance_;
  QString copyInto_;
  bool readOnlyDocuments_ = false;
  QSet<QString> configuratorFiles_;  // absolute, clean paths
  std::map<std::pair<int, int>, QString> defaultPackages_;  // (model type, sub-key) -> package path
  QStringList imported_;

  HRESULT MoveIntoDefaultPackages();
};

}  // namespace mr::imex
