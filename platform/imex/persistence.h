#pragma once
// The object server's workspace persistence: .mcf workspaces of AUTOSAR XML files with their
// settings store. InitImex() registers it (call once at start-up, after InitObjectServer()).
//
// Open reads and checks every file before it touches the model; Save writes only the changed
// documents (in the workspace's schema release), the settings store when it changed and the
// workspace file when its list changed, each atomically; an unchanged workspace is not written.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "platform/imex/mcf_file.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/persistence.h"

namespace mr::imex {

struct SchemaInfo;
struct WorkspaceSave;

class WorkspacePersistence final : public mr::objsrv::IWorkspacePersistence {
 public:
  HRESULT CreateWorkspace(mr::objsrv::Model& model, const QString& path, const QString& projectAssistantPath,
                          int schemaIndex, int flags) override;
  HRESULT Open(mr::objsrv::Model& model, const QString& path, const QString& projectAssistantPath, int flags,
               QString* note) override;
  HRESULT Save(mr::objsrv::Model& model) override;
  HRESULT SaveAs(mr::objsrv::Model& model, const QString& path) override;
  void Close(mr::objsrv::Model& model) override;
  // AUTOSAR 3 workspaces (docs/autosar3-conversion.md).
  HRESULT NeedsConversion(const QString& path, bool* out, QString* note) override;
  HRESULT Convert(const QString& path, bool deleteObsolete, QString* result) override;

  // Writes the whole workspace in another release as one journaled save: every file it lists
  // and the workspace file naming the release, at path (empty: in place). All files are old or
  // all new after any failure or kill. Into an older release, what a file holds that the
  // release cannot (release_fit.h) refuses the save with nothing written, or, with
  // dropUnsupported, is left out of the files written (the model keeps it), each item added to
  // `dropped`. A refusal tells how to drop them as `dropWay` says.
  HRESULT SaveInSchema(mr::objsrv::Model& model, const QString& path, const SchemaInfo& schema,
                       bool dropUnsupported = false, QStringList* dropped = nullptr,
                       DropWay dropWay = DropWay::kSaveJob);

  // The schema release of the model's workspace (null when none is open).
  const SchemaInfo* SchemaOf(const mr::objsrv::Model& model);
  // A file that joined the model's workspace other than by its open (an import): a save that
  // writes it compares it with what was read, as it does the files the open read.
  void NoteFileRead(const mr::objsrv::Model& model, const QString& path, const FileStamp& stamp);

 private:
  friend struct WorkspaceSave;  // the steps of WriteWorkspace
  struct State {
    QString mcfPath;
    McfFile mcf;              // as on disk
    const SchemaInfo* schema = nullptr;
    QByteArray settingsHash;   // the hash of the settings as the store writes them (a save compares it)
    QByteArray settingsBytes;  // the settings file as on disk (copied when unchanged)
    QString settingsPath;
    bool mcfOnDisk = false;
    bool readOnlyMedia = false;  // opened as it stands: an interrupted save on read-only media
    // An AUTOSAR 3 workspace read in its AUTOSAR 4 form (the ARSCHEMA its file names; empty for
    // every other): the files at mcfPath are the user's originals, which no save writes over (a
    // save as writes the converted copy elsewhere).
    QString autosar3Schema;
    // Of such a workspace, the documents the conversion made (by absolute path): read in no
    // AUTOSAR 4 release, so a save checks all they hold against the release it writes.
    std::set<QString> convertedForms;
    // What each file held when this program last read or wrote it (by absolute path).
    std::map<QString, FileStamp> stamps;
  };
  // The state of the model's open workspace; a state left by a model that was destroyed without
  // closing (another model may get its address) does not match the model's workspace path.
  State* StateOf(const mr::objsrv::Model& model);
  HRESULT WriteWorkspace(mr::objsrv::Model& model, State& state, const QString& mcfPath, bool moving,
                         const SchemaInfo* newSchema = nullptr, bool dropUnsupported = false,
                         QStringList* dropped = nullptr, DropWay dropWay = DropWay::kSaveJob);
  std::map<const mr::objsrv::Model*, State> states_;
};

// Registers WorkspacePersistence with the object server.
void InitImex();

// Asked once per save in place that would remove or rename elements of files that other
// workspaces list too and refer to from their own files (the text names each element, its file,
// the workspace and the file that refers to it): kSave saves so; kKeep, the user's No, ends the
// save with E_ABORT and writes nothing (the caller need not tell the user again what they just
// answered). Without a question, or not asked (the console jobs), such a save is refused with
// its reason and writes nothing. An empty function ends it.
enum class SharedRemovalAnswer { kNotAsked, kSave, kKeep };
void SetSharedRemovalQuestion(std::function<SharedRemovalAnswer(const QString& removals)> ask);
// The registered persistence's NoteFileRead.
void RememberFileRead(const mr::objsrv::Model& model, const QString& path, const FileStamp& stamp);
// The registered persistence's SaveInSchema for a schema code (E_INVALIDARG for an unknown one).
HRESULT SaveWorkspaceInSchema(mr::objsrv::Model& model, const QString& path, int schemaCode, bool dropUnsupported = false,
                              QStringList* dropped = nullptr, DropWay dropWay = DropWay::kSaveJob);

// The settings store <-> the model's settings tree (<SETTINGS><SECTION NAME><ENTRY KEY>value).
class SettingsStore;
void SettingsToTree(const SettingsStore& store, mr::xml::DocTree& tree);
void TreeToSettings(const mr::xml::DocTree& tree, SettingsStore& store);
// The text of the model's settings as its settings file holds them (empty: no settings to keep).
QByteArray SettingsTextOf(const mr::objsrv::Model& model);

}  // namespace mr::imex
