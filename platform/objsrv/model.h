#pragma once
// The in-process model store. A Model holds the AUTOSAR XML documents of one workspace as
// DocTrees and indexes their elements: by key, by kind, by short name within a namespace (and so
// by path) and by reference target. It answers IModel and IModelService; elements are handed out
// as handles (element.h) that answer the roles of their kind.
//
// Layer above (persistence) uses the document API: AddDocument indexes a parsed tree,
// NewDocument starts an empty one, DocumentModified/MarkSaved drive saving.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/interfaces.h"
#include "platform/xml/doctree.h"

namespace mr::xml::arschema {
struct Version;
}  // namespace mr::xml::arschema

namespace mr::objsrv {

constexpr std::uint32_t kNoElem = 0xFFFFFFFFu;

// Where a new child element with tag goes under parent: the node to insert before (kNoNode:
// at the end). Persistence installs one that follows the schema's element order.
using ChildOrderHook = std::function<xml::NodeId(const xml::DocTree& doc, xml::NodeId parent, xml::NameId tag)>;

struct Uuid128 {
  std::uint64_t hi = 0, lo = 0;
  friend bool operator==(const Uuid128&, const Uuid128&) = default;
};
struct Uuid128Hash {
  std::size_t operator()(const Uuid128& u) const noexcept { return u.hi ^ (u.lo * 0x9E3779B97F4A7C15ull); }
};

// The key of a delivered file in the settings (kDeliveredFilesSection): its path relative to the
// workspace's folder (the absolute path while the workspace has none).
QString DeliveredFileKey(const QString& modelPath, const QString& filePath);

class Model final : public com::ComObject<IModel, IModelService> {
 public:
  static ComPtr<Model> Create();

  // ---- documents (for persistence and tests)
  // Indexes a parsed document. readOnly marks every element of it read-only. Returns its index.
  int AddDocument(const QString& filePath, std::unique_ptr<xml::DocTree> tree, bool readOnly = false);
  // A new empty AUTOSAR document (<AUTOSAR><AR-PACKAGES/></AUTOSAR>); it becomes the default
  // document (where new top-level packages go) when there is none.
  int NewDocument(const QString& filePath);
  // Inside a change set: the document's content becomes the tree's (its file read again). Its
  // elements go, whatever their read-only or lock state, and the tree's come in under the same
  // path, read-only as the document is; packages shared with other files keep their other
  // parts, and what other files hold (implementations, references) stays and finds the new
  // elements. Refused for an element split over this and another file. A revert of the set
  // puts the document back as it was.
  HRESULT ReplaceDocument(int doc, std::unique_ptr<xml::DocTree> tree);
  int DocumentCount() const;
  const xml::DocTree& Document(int doc) const;
  QString DocumentPath(int doc) const;
  void SetDocumentPath(int doc, const QString& path);
  bool DocumentReadOnly(int doc) const;
  bool DocumentModified(int doc) const;
  // A delivered document is a supplier's file taken as it stands: the tool's own data of its
  // elements (the lock of an import, ...) is kept in the workspace's settings, never in the file,
  // and the settings list the file as delivered (kDeliveredFilesSection), so that the next open
  // knows it again (ReadDeliveredDocuments, after the settings and the model path are set).
  void SetDocumentDelivered(int doc, bool delivered);
  bool DocumentDelivered(int doc) const;
  void ReadDeliveredDocuments();
  void MarkSaved();  // clears every modified flag
  int DefaultDocument() const;
  void SetDefaultDocument(int doc);
  void SetChildOrderHook(ChildOrderHook hook);
  // The AUTOSAR release the workspace writes its files in (null: none known; then the release
  // each file names decides what may be created in it). Persistence sets it with the order.
  void SetWorkspaceRelease(const xml::arschema::Version* release);
  const xml::arschema::Version* WorkspaceRelease() const;
  // Settings store: <SETTINGS><SECTION NAME=".."><ENTRY KEY="..">value</ENTRY>...</SECTION>
  // ...</SETTINGS>, written by persistence with the workspace.
  xml::DocTree& Settings();
  const xml::DocTree& Settings() const;  // reading them is no change
  void LoadSettings(xml::DocTree tree);  // the settings as read with the workspace: no change
  void SetWorkspacePath(const QString& path);
  void SetModelPath(const QString& path);
  void SetSettingsReadOnly(bool readOnly);
  // Empties the model (documents, elements, settings); handles held elsewhere turn stale.
  void Reset();

  // ---- identity and look-ups (C++ form)
  int ModelIndex() const { return modelIndex_; }
  std::size_t ElementCount() const;  // live elements
  ComPtr<IElement> ElementAt(std::uint32_t elem);
  std::uint32_t ElemOf(IElement* element) const;  // kNoElem for foreign or stale handles
  // The model and element behind a handle of any model, a detail object standing for the element that owns it;
  // fails with the error info set for a null, foreign or deleted handle.
  static HRESULT ResolveOwner(IElement* element, Model** model, std::uint32_t* elem);
  std::size_t MemoryBytes() const;

  // ---- IModel
  HRESULT CreateWorkspace(const QString& path, const QString& projectAssistantPath, int schemaIndex,
                          int flags) override;
  HRESULT Open(const QString& path, const QString& projectAssistantPath, int flags) override;
  HRESULT NeedsConversion(const QString& path, const QString& projectAssistantPath, int* out) override;
  HRESULT Convert(const QString& path, const QString& projectAssistantPath, int deleteObsolete) override;
  HRESULT GetConversionResult(QString* out) override;
  HRESULT Save() override;
  HRESULT SaveAs(const QString& path) override;
  HRESULT Close(int save) override;
  HRESULT GetWorkspacePath(QString* out) override;
  HRESULT GetModelPath(QString* out) override;
  HRESULT GetIsModified(VARIANT_BOOL* out) override;
  HRESULT GetAccessState(int* out) override;
  HRESULT SetAccessState(int state, int flag) override;
  HRESULT ReadSetting(const QString& section, const QString& key, QString* out) override;
  HRESULT ReadSection(const QString& section, QList<QPair<QString, QString>>* out) override;
  HRESULT WriteSetting(const QString& section, const QString& key, const QString& value, int* result) override;
  HRESULT GetElementsOfKind(int kind, ComPtr<ICollection>* out) override;
  HRESULT GetTopLevelElementsOfKind(int kind, ComPtr<ICollection>* out) override;
  HRESULT CreateCollection(ComPtr<ICollection>* out) override;
  HRESULT CreateTextList(ComPtr<ITextList>* out) override;
  HRESULT FindByTypeAndName(int kind, const QString& shortName, ComPtr<IElement>* out) override;
  HRESULT FindByKey(int kind, const QString& key, ComPtr<IElement>* out) override;
  HRESULT FindByPath(const QString& path, ComPtr<IElement>* out) override;
  HRESULT GetModelTypeName(int kind, QString* out) override;
  HRESULT CreateElement(int kind, IElement* container, const QString& name, int subKind,
                        ComPtr<IElement>* out) override;
  HRESULT CreateTopLevelPackage(const QString& name, ComPtr<IPackage>* out) override;
  HRESULT ProposeElementName(int kind, const QString& name, IElement* container, int maxLength,
                             QString* out) override;
  HRESULT GetElementsWithDuplicateUuids(ComPtr<ICollection>* out) override;
  HRESULT GetPartCopies(IElement* element, ComPtr<ICollection>* out) override;
  HRESULT GetUnresolvedReferences(QList<UnresolvedReference>* out) override;
  HRESULT CreatePortInstance(IElement* port, IElement* prototype, ComPtr<IPortInstance>* out) override;
  HRESULT GetMixedTypeFlag(VARIANT_BOOL* out) override;
  HRESULT BeginChangeSet() override;
  HRESULT CommitChangeSet() override;
  HRESULT RevertChangeSet() override;
  HRESULT AdviseModelEvents(IModelEvents* sink, com::Cookie* cookie) override;
  HRESULT AdviseBOEvents(IMerovanBOEvents* sink, com::Cookie* cookie) override;
  HRESULT AdviseMultiDBEvents(IMerovanObjSrvMultiDBEvents* sink, com::Cookie* cookie) override;
  HRESULT Unadvise(com::Cookie cookie) override;

  // ---- IModelService
  HRESULT Duplicate(IElement* element, int flags, ComPtr<IElement>* out) override;
  HRESULT CopyInto(IElement* element, IElement* target, int flags, ComPtr<IElement>* out) override;
  HRESULT MoveInto(IElement* element, IElement* target) override;
  HRESULT ProposeName(int kind, const QString& name, IElement* container, int flags, QString* out) override;
  HRESULT CreateInterface(const QString& name, int interfaceKind, IElement* package,
                          ComPtr<IElement>* out) override;
  HRESULT GetKindName(int kind, QString* out) override;
  HRESULT RunCheck(ICollection* elements, ComPtr<ICheckMessageList>* out) override;
  HRESULT CheckElement(IElement* element, ComPtr<ICheckMessageList>* out) override;
  HRESULT AdviseModelServiceEvents(IModelServiceAPIEvents* sink, com::Cookie* cookie) override;
  HRESULT UnadviseModelServiceEvents(com::Cookie cookie) override;
  HRESULT GetModel(ComPtr<IModel>* out) override;
  HRESULT GetRunnableUsage(IElement* runnable, IElement* element, int* value) override;
  HRESULT SetRunnableUsage(IElement* runnable, IElement* element, int value) override;
  HRESULT CheckName(int kind, const QString& name, IElement* owner, IElement* element) override;
  HRESULT MoveAndRename(IElement* element, IElement* target, const QString& name) override;
  HRESULT GetReferenceList(IElement* element, const QString& role, QList<ReferenceEntry>* out) override;
  HRESULT InsertReference(IElement* element, const QString& role, int position, IElement* target) override;
  HRESULT RemoveReference(IElement* element, const QString& role, int position) override;
  HRESULT MoveReference(IElement* element, const QString& role, int from, int to) override;
  HRESULT SetReferenceList(IElement* element, const QString& role, const QList<ReferenceEntry>& entries) override;
  HRESULT CreateChildAt(IElement* parent, int kind, const QString& name, int subKind, int position,
                        ComPtr<IElement>* out) override;
  HRESULT MoveChildTo(IElement* child, int position) override;
  HRESULT GetSignalTransmissions(IElement* signal, IElement* ecu, QList<SignalTransmission>* out) override;
  HRESULT GetNetworkText(IElement* network, QString* out) override;

  // Sends a model-service notification set to the advised sinks.
  void FireNotify(const QList<MSNotification>& set);
  void FireResetNotify(const QList<MSResetNotification>& set);
  void FireOutputLine(const QString& text, int operation, int category);
  // Says what an open put right on the way (lines of text): as output lines where the program
  // listens for them (its output window), else on the program's warning output.
  void SayNote(const QString& text);

  // The element store (used by element handles, collections and the check).
  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 protected:
  // The interfaces of the model's extension (see ModelExtension).
  bool QueryExtra(const Iid& iid, void** out) override;

 private:
  Model();
  ~Model() override;
  std::unique_ptr<Impl> impl_;
  int modelIndex_;
};

// What a library above the store adds to every model (the model service): the interfaces it
// answers besides the model's own (an object of its own over the model), and what it keeps of
// each check run the model makes. Installed once, before the first model is asked for them.
struct ModelExtension {
  bool (*queryInterface)(Model* model, const Iid& iid, void** out) = nullptr;
  void (*checkRunDone)(Model::Impl& m, ICheckMessageList* list) = nullptr;
};
void InstallModelExtension(const ModelExtension& extension);

}  // namespace mr::objsrv
