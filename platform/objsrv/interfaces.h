#pragma once
// The object server's interfaces: elements (base, reference, packageable, package, label and the
// kind roles of roles.h), collections, the model (workspace connection) and the model service.
// Conventions: every operation returns an HRESULT and sets the thread's error info on failure;
// S_FALSE means "nothing applies"; look-ups by key or name answer MR_E_NOT_FOUND (0xC0500012)
// with a null result; collections are 1-based; flags are VARIANT_BOOL (only -1 is set).
#include <cstdint>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/com/comptr.h"
#include "platform/com/sinks.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/properties.h"

namespace mr::objsrv {

using com::ComPtr;
using com::Iid;
using com::MakeIid;

class IModel;
class IModelService;
class ICollection;

// Flags of Duplicate, CopyInto and ProposeName: deep copy whose new short names are made unique.
constexpr int kDeepUniqueCopy = 128;

// Access states of the model (advisory: brackets event and check batches).
constexpr int kAccessNone = 0;
constexpr int kAccessRead = 1;
constexpr int kAccessWrite = 2;

// Identity record: the key UUID's four 32-bit words and the model's index.
struct IdentityRecord {
  std::int32_t word1 = -1, word2 = -1, word3 = -1, word4 = -1, tail = -1;
  friend bool operator==(const IdentityRecord&, const IdentityRecord&) = default;
};

// Element base: answered by every model element.
class IElement : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{9ADB12BA-9F74-4136-B974-3062F28E09AF}");
  // The model that holds the element (its model service role; query IModel for the rest).
  virtual HRESULT GetOwnerModel(ComPtr<IModelService>* out) = 0;
  // "{UUID}", upper case: the server's identity key, stable while the model is loaded.
  virtual HRESULT GetKey(QString* out) = 0;
  virtual HRESULT GetModelTypeId(int* out) = 0;
  virtual HRESULT GetShortName(QString* out) = 0;
  // Rename: keeps identity; references to the element (and its children) follow it.
  virtual HRESULT SetShortName(const QString& name) = 0;
  // Null (S_FALSE) for top-level packages and for elements that sit directly in a package.
  virtual HRESULT GetParent(ComPtr<IElement>* out) = 0;
  // The context owner (the component type of a port, the ECU project of an E2E connection, the
  // system signal of an I-signal);
  // the parent when there is no other. S_FALSE and null when none.
  virtual HRESULT GetOwner(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetReadOnly(VARIANT_BOOL* out) = 0;
  // Removes the element and its children; references to them stay as unresolved paths.
  virtual HRESULT Delete() = 0;
  virtual HRESULT GetIdentity(std::int32_t* word1, std::int32_t* word2, std::int32_t* word3,
                              std::int32_t* word4, std::int32_t* tail) = 0;
  // Ends parent walks: packageable elements and packages.
  virtual HRESULT GetIsTopLevel(VARIANT_BOOL* out) = 0;
  virtual HRESULT GetTopLevelOwner(ComPtr<IElement>* out) = 0;
  // Child elements of a kind (-1: all), in document order.
  virtual HRESULT GetChildrenOfKind(int kind, ComPtr<ICollection>* out) = 0;
  // Elements whose references point at this one (kind -1: all kinds). For a package: the
  // elements of that kind it holds (directly).
  virtual HRESULT GetReferrersOfKind(int kind, ComPtr<ICollection>* out) = 0;
  virtual HRESULT GetAllReferrers(ComPtr<ICollection>* out) = 0;
  // Resolved targets of the element's own references (not its children's), kind -1: all.
  virtual HRESULT GetReferencedElements(int kind, ComPtr<ICollection>* out) = 0;
  // The AUTOSAR path "/Pkg/Sub/Name".
  virtual HRESULT GetPath(QString* out) = 0;
  // The meta-class name of its kind (the model service's kind name).
  virtual HRESULT GetKindName(QString* out) = 0;
  // The file of the document it lives in (empty for a new, unsaved document).
  virtual HRESULT GetFileName(QString* out) = 0;

  // Schema properties (properties.h). Values: QString, int, bool or double by property type.
  // S_FALSE with a null QVariant when the element has no value for it (element absent).
  virtual HRESULT GetProperty(Prop prop, QVariant* out) = 0;
  // A null QVariant removes the value.
  virtual HRESULT SetProperty(Prop prop, const QVariant& value) = 0;
  // Reference properties: the target (S_FALSE and null when none is set, MR_E_NOT_FOUND and
  // null when set but unresolved).
  virtual HRESULT GetReference(Prop prop, ComPtr<IElement>* out) = 0;
  // The reference's path text, resolved or not (S_FALSE and empty when none is set).
  virtual HRESULT GetReferencePath(Prop prop, QString* out) = 0;
  // Sets the reference to target (null clears it).
  virtual HRESULT SetReference(Prop prop, IElement* target) = 0;
  // Sets the reference to what reference sourceProp of source names, as that names it: the same
  // path and DEST, whether the workspace resolves it or not (none there clears it). One that
  // resolves to nothing is kept as written and resolves once a file brings its target.
  virtual HRESULT SetReferenceAs(Prop prop, IElement* source, Prop sourceProp) = 0;
  // Creates a child of a kind under the element (the schema names where it goes); subKind
  // chooses the variant for kinds that have several (port direction, interface kind, category
  // ...; -1 for the default).
  virtual HRESULT CreateChild(int kind, const QString& name, int subKind, ComPtr<IElement>* out) = 0;
  // The tool's own data of the element, in its special data group (no AUTOSAR form).
  virtual HRESULT GetToolValue(const QString& key, QString* out) = 0;
  virtual HRESULT SetToolValue(const QString& key, const QString& value) = 0;
};

// Lightweight reference: a handle that resolves to the element.
class IElementReference : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{0865D0E0-8550-4C09-959E-54E2F98B4C98}");
  virtual HRESULT GetName(QString* out) = 0;
  virtual HRESULT GetKey(QString* out) = 0;
  virtual HRESULT GetModelTypeId(int* out) = 0;
  virtual HRESULT Resolve(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetReadOnly(VARIANT_BOOL* out) = 0;
  virtual HRESULT GetLocked(VARIANT_BOOL* out) = 0;
  virtual HRESULT GetLockProtected(VARIANT_BOOL* out) = 0;
};

class IPackage;

// Packageable elements (the kinds that live in a package).
class IPackageableElement : public IElement {
 public:
  static constexpr Iid kIid = MakeIid("{BE90C78B-4F0F-4A22-8D1E-F7159B61E634}");
  virtual HRESULT GetLocked(VARIANT_BOOL* out) = 0;
  virtual HRESULT SetLocked(VARIANT_BOOL locked) = 0;
  virtual HRESULT GetLockProtected(VARIANT_BOOL* out) = 0;
  virtual HRESULT SetLockProtected(VARIANT_BOOL locked) = 0;
  virtual HRESULT GetPackage(ComPtr<IPackage>* out) = 0;
  // VARIANT_TRUE for packages.
  virtual HRESULT GetIsPackage(VARIANT_BOOL* out) = 0;
  virtual HRESULT IsSameElement(IElement* other, VARIANT_BOOL* out) = 0;
  // The variation point of the element (S_FALSE and null when none).
  virtual HRESULT GetVariationPoint(ComPtr<IElement>* out) = 0;
};

// Packages (kind 243).
class IPackage : public IPackageableElement {
 public:
  static constexpr Iid kIid = MakeIid("{19F2C2E9-B913-4AD8-819F-9F290C0442EA}");
  virtual HRESULT GetSubPackages(ComPtr<ICollection>* out) = 0;
  virtual HRESULT GetElementsOfKind(int kind, ComPtr<ICollection>* out) = 0;
  // The held element of a kind (-1: any) with the short name; MR_E_NOT_FOUND when none.
  virtual HRESULT GetElement(int kind, const QString& shortName, ComPtr<IElement>* out) = 0;
  // Moves an existing packageable element into this package; its identity stays.
  virtual HRESULT AddElement(IElement* element) = 0;
  virtual HRESULT CreateSubPackage(const QString& name, ComPtr<IPackage>* out) = 0;
  // Creates a packageable element of a kind (subKind as IElement::CreateChild).
  virtual HRESULT CreateElement(int kind, const QString& name, int subKind, ComPtr<IElement>* out) = 0;
};

// Display label of an element (only kinds with a label answer it).
class ILabel : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{329C0478-F393-4E52-9487-4C1F68CE6810}");
  virtual HRESULT GetLabel(QString* out) = 0;
  virtual HRESULT SetLabel(const QString& label) = 0;
};

// An ordered list of elements; item positions start at 1.
class ICollection : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{5A3C7F0E-2B41-4D8A-9E6C-0F1B2D3E4A51}");
  virtual HRESULT GetCount(int* out) = 0;
  // DISP_E_BADINDEX outside 1..count; MR_E_NOT_FOUND for an item deleted since.
  virtual HRESULT GetItem(int position, ComPtr<IElement>* out) = 0;
  virtual HRESULT Add(IElement* element) = 0;
  virtual HRESULT Append(ICollection* other) = 0;  // add all
  virtual HRESULT Remove(int position) = 0;
  virtual HRESULT Clear() = 0;
};

// A list of texts (import lists, file lists).
class ITextList : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{8D2E61B4-7C3F-4A0B-B5E9-1F4C6A2D8E73}");
  virtual HRESULT GetCount(int* out) = 0;
  virtual HRESULT GetItem(int position, QString* out) = 0;
  virtual HRESULT Add(const QString& text, VARIANT_BOOL* accepted) = 0;
  virtual HRESULT Clear() = 0;
};

// One message of the consistency check.
class ICheckMessage : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{279418A9-1644-42D7-9F1A-40E74A69755F}");
  virtual HRESULT GetNumber(int* out) = 0;
  // -1 information, 0 warning... see check.h for the severities.
  virtual HRESULT GetSeverity(int* out) = 0;
  virtual HRESULT GetText(QString* out) = 0;
  virtual HRESULT GetElement(ComPtr<IElement>* out) = 0;
};

class ICheckMessageList : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{BAA31CA8-FC89-4109-96F5-279CA412AFC7}");
  virtual HRESULT GetCount(int* out) = 0;
  virtual HRESULT GetItem(int position, ComPtr<ICheckMessage>* out) = 0;
};

// A port seen through a component prototype (the pair the port messages carry).
class IPortInstance : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{6B1E7F20-4A3C-4D58-9E07-2C8F1A9B3D64}");
  virtual HRESULT GetPort(ComPtr<IElement>* out) = 0;
  // S_FALSE and null for a port of the composition itself.
  virtual HRESULT GetComponentPrototype(ComPtr<IElement>* out) = 0;
};

// A reference that names no element of the model.
struct UnresolvedReference {
  QString path;           // the reference's text
  QString ownerPath;      // the element that holds it
  QString ownerKindName;
  QString file;           // the owner's file
  ComPtr<IElement> owner;
};

// Event sinks, advised on the model (see events.h for the order of delivery).
class IModelEvents;
class IMerovanBOEvents;
class IMerovanObjSrvMultiDBEvents;
class IModelServiceAPIEvents;

// The model: the workspace connection.
class IModel : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{DE97205E-B32B-466F-989D-87CB9B7BA3D7}");

  // Workspace files, through the registered persistence (persistence.h). Without one these
  // answer E_NOTIMPL with a description.
  // flags kCreateWithFirstSave: the workspace file is written by the first save, with
  // everything else that save writes (one journaled save), not at once.
  virtual HRESULT CreateWorkspace(const QString& path, const QString& projectAssistantPath,
                                  int schemaIndex, int flags) = 0;
  static constexpr int kCreateWithFirstSave = 1;
  // flags kOpenAutosar3InMemory: a workspace of an older format (AUTOSAR 3) is read in its
  // current form, converted in memory; nothing of it is written, a save in place is refused and
  // a save as writes the converted copy at its target only. Without it Open refuses such a
  // workspace and says how to convert it.
  virtual HRESULT Open(const QString& path, const QString& projectAssistantPath, int flags) = 0;
  static constexpr int kOpenAutosar3InMemory = 1;
  // Workspaces of an older format (AUTOSAR 3), which Open does not read: *out -1 when the
  // workspace at path must be converted first, else 0.
  virtual HRESULT NeedsConversion(const QString& path, const QString& projectAssistantPath, int* out) = 0;
  // Replaces the workspace at path by its current form; deleteObsolete (non-zero) removes the
  // files it no longer uses once the new ones are in place. The model itself is not changed.
  // Only a user's explicit answer calls it: runs without a user open with kOpenAutosar3InMemory.
  virtual HRESULT Convert(const QString& path, const QString& projectAssistantPath, int deleteObsolete) = 0;
  // What the last Convert, or Open converting in memory, did, one line each (empty before any).
  virtual HRESULT GetConversionResult(QString* out) = 0;
  virtual HRESULT Save() = 0;
  virtual HRESULT SaveAs(const QString& path) = 0;
  // save: -1 saves first, 0 discards.
  virtual HRESULT Close(int save) = 0;
  virtual HRESULT GetWorkspacePath(QString* out) = 0;
  virtual HRESULT GetModelPath(QString* out) = 0;
  virtual HRESULT GetIsModified(VARIANT_BOOL* out) = 0;

  virtual HRESULT GetAccessState(int* out) = 0;
  // flag is -1 in every call of the program; the state is advisory (never a write refusal).
  // The server keeps the nesting: 1 or 2 opens a level (the state is the innermost one), 0 closes
  // the innermost level (S_FALSE when none is open). So a guard that sets 2 and then 0 inside a
  // read bracket leaves the read state standing.
  virtual HRESULT SetAccessState(int state, int flag) = 0;

  // Settings store (kept with the workspace).
  virtual HRESULT ReadSetting(const QString& section, const QString& key, QString* out) = 0;
  virtual HRESULT ReadSection(const QString& section, QList<QPair<QString, QString>>* out) = 0;
  // *result 1 when the store cannot be written (read-only workspace), else 0.
  virtual HRESULT WriteSetting(const QString& section, const QString& key, const QString& value,
                               int* result) = 0;

  virtual HRESULT GetElementsOfKind(int kind, ComPtr<ICollection>* out) = 0;
  // Top-level elements of a kind (243: the top-level packages).
  virtual HRESULT GetTopLevelElementsOfKind(int kind, ComPtr<ICollection>* out) = 0;
  virtual HRESULT CreateCollection(ComPtr<ICollection>* out) = 0;
  virtual HRESULT CreateTextList(ComPtr<ITextList>* out) = 0;
  // First element of a kind with the short name (anywhere in the model).
  virtual HRESULT FindByTypeAndName(int kind, const QString& shortName, ComPtr<IElement>* out) = 0;
  // Element by identity key; kind -1 for any kind.
  virtual HRESULT FindByKey(int kind, const QString& key, ComPtr<IElement>* out) = 0;
  // Element by AUTOSAR path ("/A/B/C"; a package path "A/B" is accepted too).
  virtual HRESULT FindByPath(const QString& path, ComPtr<IElement>* out) = 0;
  virtual HRESULT GetModelTypeName(int kind, QString* out) = 0;

  // Creation in a package (packageable kinds and sub-packages) or at the model's top
  // (container null: top-level packages only).
  virtual HRESULT CreateElement(int kind, IElement* container, const QString& name, int subKind,
                                ComPtr<IElement>* out) = 0;
  virtual HRESULT CreateTopLevelPackage(const QString& name, ComPtr<IPackage>* out) = 0;
  // A unique short name for a new element of a kind below container (null: top level), based on
  // name, at most maxLength characters.
  virtual HRESULT ProposeElementName(int kind, const QString& name, IElement* container, int maxLength,
                                     QString* out) = 0;
  // The pair (port, component prototype); prototype null for a composition's own port. The
  // prototype's component type must hold the port (E_INVALIDARG otherwise).
  virtual HRESULT CreatePortInstance(IElement* port, IElement* prototype, ComPtr<IPortInstance>* out) = 0;
  // VARIANT_TRUE when one path names elements of different kinds in different files.
  virtual HRESULT GetMixedTypeFlag(VARIANT_BOOL* out) = 0;
  // Every unresolved reference of the model, in the order they were read or made.
  virtual HRESULT GetUnresolvedReferences(QList<UnresolvedReference>* out) = 0;
  // Elements whose AUTOSAR UUID is shared with another element.
  virtual HRESULT GetElementsWithDuplicateUuids(ComPtr<ICollection>* out) = 0;
  // The copies of an element in the other files of its parent, where the parent is split over
  // files and each part holds its own copy of a child without a short name (a map of a mapping
  // set that every component file repeats): the children of the other parts that join with this
  // one (by the rule of split_parts.h), in the order of the parts. S_FALSE and an empty list
  // where it has none.
  virtual HRESULT GetPartCopies(IElement* element, ComPtr<ICollection>* out) = 0;

  // Change sets: writes between Begin and Commit are applied together; one batch of events
  // follows the commit. Revert (or a failed commit) restores the model and sends nothing.
  virtual HRESULT BeginChangeSet() = 0;
  virtual HRESULT CommitChangeSet() = 0;
  virtual HRESULT RevertChangeSet() = 0;

  virtual HRESULT AdviseModelEvents(IModelEvents* sink, com::Cookie* cookie) = 0;
  virtual HRESULT AdviseBOEvents(IMerovanBOEvents* sink, com::Cookie* cookie) = 0;
  virtual HRESULT AdviseMultiDBEvents(IMerovanObjSrvMultiDBEvents* sink, com::Cookie* cookie) = 0;
  virtual HRESULT Unadvise(com::Cookie cookie) = 0;
};

// Answers of IModelService::CheckName when the name is taken in the namespace: by an element of
// the same kind, or by an element of another kind.
constexpr HRESULT kNameTakenInWorkspace = MakeHResult(0xC0500010u);
constexpr HRESULT kNameUsedByOtherObject = MakeHResult(0xC0500013u);

// One entry of a list of references of one role (IModelService::GetReferenceList).
struct ReferenceEntry {
  QString path;             // the reference's text
  ComPtr<IElement> target;  // null while unresolved
  int index = -1;           // the reference's INDEX (an array element's position), -1 without one
};

// One way a signal travels on the network (IModelService::GetSignalTransmissions): an I-signal
// or I-signal group (90) of the signal, its triggering in a physical channel, the channel (445)
// and its cluster (446), the I-PDUs (440) that carry it there and the frames (441) that carry
// those. The directions are those of the ECU ports the triggering names (of the ECU asked for),
// as bits: 1 transmitted, 2 received (0: it names none).
struct SignalTransmission {
  ComPtr<IElement> signal;
  ComPtr<IElement> triggering;  // null when the I-signal is triggered in no channel
  ComPtr<IElement> channel;
  ComPtr<IElement> cluster;
  QList<ComPtr<IElement>> pdus;
  QList<ComPtr<IElement>> frames;
  QList<ComPtr<IElement>> ports;  // the I-signal ports (439) of the ECU the triggering names
  int directions = 0;
};
constexpr int kTransmitted = 1;
constexpr int kReceived = 2;

// The model service: element operations and the consistency check.
class IModelService : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{3785375F-1C33-46DD-8FBC-E91EC3D419B5}");
  // A copy beside the element (same parent). flags kDeepUniqueCopy: children copied too, names
  // made unique in the target namespace.
  virtual HRESULT Duplicate(IElement* element, int flags, ComPtr<IElement>* out) = 0;
  virtual HRESULT CopyInto(IElement* element, IElement* target, int flags, ComPtr<IElement>* out) = 0;
  // Moves the element (identity kept) into target (a package or a fitting parent); null target:
  // the top level (packages only).
  virtual HRESULT MoveInto(IElement* element, IElement* target) = 0;
  // A free short name for kind below container: name, name_1, name_2, ... (empty when none).
  virtual HRESULT ProposeName(int kind, const QString& name, IElement* container, int flags, QString* out) = 0;
  // Creates a port interface of interfaceKind (1-6) in the package.
  virtual HRESULT CreateInterface(const QString& name, int interfaceKind, IElement* package,
                                  ComPtr<IElement>* out) = 0;
  virtual HRESULT GetKindName(int kind, QString* out) = 0;
  // The consistency check over the whole model (elements null) or the given elements.
  virtual HRESULT RunCheck(ICollection* elements, ComPtr<ICheckMessageList>* out) = 0;
  virtual HRESULT CheckElement(IElement* element, ComPtr<ICheckMessageList>* out) = 0;
  virtual HRESULT AdviseModelServiceEvents(IModelServiceAPIEvents* sink, com::Cookie* cookie) = 0;
  virtual HRESULT UnadviseModelServiceEvents(com::Cookie cookie) = 0;
  // The model itself.
  virtual HRESULT GetModel(ComPtr<IModel>* out) = 0;
  // How a runnable (kind 39) uses an exclusive area (kind 174) or an inter-runnable variable
  // (kind 185), as bits: exclusive area 1 = can enter it, 2 = runs inside it; inter-runnable
  // variable 1 = reads it, 2 = writes it; 0 = no use. E_INVALIDARG for a missing argument or
  // elements of other kinds.
  virtual HRESULT GetRunnableUsage(IElement* runnable, IElement* element, int* value) = 0;
  // Makes the runnable's entries for the element match value (0 to 3): the entries of set bits
  // are added, those of cleared bits removed; new variable accesses get unique short names.
  virtual HRESULT SetRunnableUsage(IElement* runnable, IElement* element, int value) = 0;

  // Whether an element of kind may carry name below owner (null: where element is now; both
  // null: the top of the model). element is the element being renamed or moved (null for a new
  // one); it never clashes with itself. S_OK when the name is free, kNameTakenInWorkspace when an
  // element of the same kind holds it there, kNameUsedByOtherObject when an element of another
  // kind does, MR_E_NAME_INVALID when it is no short name.
  virtual HRESULT CheckName(int kind, const QString& name, IElement* owner, IElement* element) = 0;
  // Moves the element into target (null: the top of the model) under a new name as one write:
  // the name is checked in the target, and references follow once.
  virtual HRESULT MoveAndRename(IElement* element, IElement* target, const QString& name) = 0;

  // Lists of references of one role. role is the path below the element to the reference
  // elements, its last step their tag: "DATA-TYPE-MAPPING-REFS/DATA-TYPE-MAPPING-REF".
  // Positions start at 0; -1 appends. The list's container is made on the first insert and
  // kept when the last entry goes.
  virtual HRESULT GetReferenceList(IElement* element, const QString& role, QList<ReferenceEntry>* out) = 0;
  virtual HRESULT InsertReference(IElement* element, const QString& role, int position, IElement* target) = 0;
  virtual HRESULT RemoveReference(IElement* element, const QString& role, int position) = 0;
  virtual HRESULT MoveReference(IElement* element, const QString& role, int from, int to) = 0;
  // Makes the list hold the entries' targets with their indexes, in order (paths are ignored;
  // every target must be set). A list that holds them already is left as it is. A role of
  // alternatives "A/X-REF|B/Y-REF" is read from the first whose container exists and written
  // into the one the element has, or, for a new list, the first whose content model accepts
  // the first target.
  virtual HRESULT SetReferenceList(IElement* element, const QString& role, const QList<ReferenceEntry>& entries) = 0;
  // Children at a position: among the parent's children of the same kind in the same
  // container, from 0; -1 or a position past the end puts it last.
  virtual HRESULT CreateChildAt(IElement* parent, int kind, const QString& name, int subKind, int position,
                                ComPtr<IElement>* out) = 0;
  virtual HRESULT MoveChildTo(IElement* child, int position) = 0;

  // How a signal travels on the network: signal is a system signal (9), a system signal group
  // (55) or an I-signal or I-signal group (90). One transmission per triggering of each of its
  // I-signals, in the order of the I-signals and their triggerings; an I-signal triggered
  // nowhere gives one transmission without channel (its PDUs and frames from its placements).
  // ecu (an ECU instance, 448; null: every ECU) keeps the ports of that ECU and leaves out the
  // triggerings that name ports of other ECUs only. S_FALSE with an empty list when nothing
  // transports it.
  virtual HRESULT GetSignalTransmissions(IElement* signal, IElement* ecu, QList<SignalTransmission>* out) = 0;
  // The text a network (a physical channel or a cluster) is shown with: a cluster's short name;
  // a channel's, its cluster's when the cluster has no other channel, else "cluster/channel";
  // any other element its short name; empty (S_FALSE) for null.
  virtual HRESULT GetNetworkText(IElement* network, QString* out) = 0;
};

}  // namespace mr::objsrv
