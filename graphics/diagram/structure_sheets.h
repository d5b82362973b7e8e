#pragma once
// The sheets of a composition's structure diagram and the data interface that keeps them: one
// sheet per stored diagram stream (one new "Sheet1" when none is stored), which prototype and
// which port lies on which sheet, the connectors spread over the sheets (with cross-sheet
// references where a connector's ends lie apart), the per-sheet view settings and the tab
// layout. The data interface follows the object server's events: what other editors, imports or
// commands change reaches every sheet in one refresh per batch.
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "graphics/diagram/app_data.h"
#include "graphics/diagram/context_components.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/sheet.h"

class VSWDStructureViewAppDataInterface;
class VComponentTypeSheet;

// The substitute of a connector's end that lies on another sheet (kind 110).
class VSWDCrossSheetReference : public VObject {
 public:
  // endFlag 1: the reference stands for the first end (this sheet shows the second one).
  VSWDCrossSheetReference(mr::com::ComPtr<mr::objsrv::IElement> firstPort, mr::com::ComPtr<mr::objsrv::IElement> secondPort,
                          mr::com::ComPtr<mr::objsrv::IElement> firstContext,
                          mr::com::ComPtr<mr::objsrv::IElement> secondContext, int endFlag, VComponentTypeSheet* target);
  virtual int GetKind() const { return 110; }
  // "<port1>_<context1>_<port2>_<context2>_CrossSheetReference".
  QString GetKeyText() const override;
  QString GetDisplayText() const override { return GetKeyText(); }
  QString GetName() const override { return GetKeyText(); }
  // "<prototype>::<port>( <sheet> )" of the far end.
  QString GetLabelText() const override;
  int GetSymbolTemplateId() const override;
  int GetStoredSide() const override { return side_; }
  void SetStoredSide(int side) override { side_ = side; }
  int GetEndFlag() const { return endFlag_; }
  VComponentTypeSheet* GetTargetSheet() const { return target_; }
  // The connector's two ends: the ports and the prototypes that carry them.
  mr::objsrv::IElement* GetFirstPort() const { return port1_.Get(); }
  mr::objsrv::IElement* GetSecondPort() const { return port2_.Get(); }
  mr::objsrv::IElement* GetFirstContext() const { return ctx1_.Get(); }
  mr::objsrv::IElement* GetSecondContext() const { return ctx2_.Get(); }
  void ForgetTexts() { key_.clear(); }

 private:
  mr::com::ComPtr<mr::objsrv::IElement> port1_, port2_, ctx1_, ctx2_;
  int endFlag_;
  VComponentTypeSheet* target_;
  int side_ = -1;
  mutable QString key_;
};

// The same on the sheets of an ECU composition (kind 114).
class VECUDCrossSheetReference : public VSWDCrossSheetReference {
 public:
  using VSWDCrossSheetReference::VSWDCrossSheetReference;
  int GetKind() const override { return 114; }
};

// A connector whose far end lies on another sheet (kind 205).
class VSoftwareDesignCrossSheetConnection : public VSoftwareDesignConnection {
 public:
  VSoftwareDesignCrossSheetConnection(mr::com::ComPtr<mr::objsrv::IElement> connector,
                                      VSmartPtr<VSWDCrossSheetReference> ref, VSmartPtr<VConfigurator> conf);
  int GetKind() const override { return 205; }
  QString GetNameText() const override;
  QString GetFirstEndText() const override;
  QString GetSecondEndText() const override;
  VSWDCrossSheetReference* GetReference() const { return ref_.Get(); }

 private:
  VSmartPtr<VSWDCrossSheetReference> ref_;
};

// One sheet of a composition's structure diagram (type 303).
class VComponentTypeSheet : public VSheet {
 public:
  static constexpr int kCategories = 10;
  VComponentTypeSheet(VSWDStructureViewAppDataInterface* data, mr::com::ComPtr<mr::objsrv::IElement> container,
                      const QString& sheetKey);
  virtual int GetType() const { return 303; }
  const QString& GetSheetKey() const { return sheetKey_; }
  // "<shown composition> - Sheet[<sheet key>]"; empty without data interface or composition.
  QString GetDisplayText() const override;
  // The shown composition's name.
  QString GetName() const override;
  // After the data interface's context component (true without data interface).
  bool IsReadOnly() const;
  bool IsEditable() const { return !IsReadOnly(); }
  bool IsWriteProtected() const;
  // The structure owners answer 1 (the diagram version check applies its list to kind 1).
  int GetGraphicKind() const { return 1; }
  // The name kept in the settings text, else "Sheet<key + 1>".
  QString GetSheetName() const;
  void SetSheetName(const QString& name) { name_ = name; }
  // The sheet's "StructureGraphicSettings" text, whatever the name asked.
  QString GetValue(const QString& name = {}) const;
  void SetValue(const QString& name, const QString& text);
  VSWDStructureViewAppDataInterface* GetDataInterface() const { return data_; }

  using ObjectMap = std::map<QString, VSmartPtr<VObject>>;
  void ClearObjects();
  void AddObject(int category, const VSmartPtr<VObject>& object);
  int DetachObject(int category, VObject* object);
  const ObjectMap& GetObjectMap(int category) const { return maps_[category]; }
  void ListBlocks(std::vector<VSmartPtr<VObject>>* out) const { List(0, out); }
  void ListInterfaces(std::vector<VSmartPtr<VObject>>* out) const { List(1, out); }
  void ListConnections(std::vector<VSmartPtr<VObject>>* out) const { List(2, out); }
  void GetDesignBlocks(std::vector<VSmartPtr<VBlock>>* out) override;
  // The delegation ports and cross-sheet references, and the connections the sheet shows.
  void CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) override { List(1, out); }
  void CollectDesignConnections(std::vector<VSmartPtr<VObject>>* out) override { List(2, out); }
  std::uint64_t GetContentRevision() const override { return base_ + journal_.size(); }
  bool GetChangesSince(std::uint64_t revision, std::vector<std::pair<int, QString>>* out) const override;
  VSmartPtr<VObject> FindDesignObject(int category, const QString& key) const override;
  // Records that the object shown under the key came, went or was replaced (also one whose
  // ports changed with its type).
  void NoteChange(int category, const QString& key);

  // Model changes from this sheet, each in one change set, keeping the membership up to date.
  VSmartPtr<VComponentPrototype> CreateBlock(const QString& name, mr::objsrv::IElement* componentType);
  int RemoveBlock(VComponentPrototype* block);
  VSmartPtr<VSoftwareDesignConnection> CreateConnection(VSignalInterface* first, VSignalInterface* second);
  int RemoveObject(VObject* object);
  void MoveBlocksToSheet(const QString& sheetName, const QStringList& keys);
  void MoveInterfacesToSheet(const QString& sheetName, const QStringList& keys);
  // Several of those as one change set of the sheet's workspace: the steps answer false to take
  // everything back. False when no set could be opened, a step failed or the commit failed.
  bool WriteInOneChange(const std::function<bool()>& steps);
  // Connections, own ports and prototypes removed in one change set, in the order given (a
  // connection before its ports, ports before their blocks); false takes all of them back.
  bool RemoveDesignObjects(const std::vector<VObject*>& objects);
  // A connection moved to other ends: the old one removed and the new one made in one change set
  // (null when either failed: nothing changed then).
  VSmartPtr<VSoftwareDesignConnection> ReplaceConnection(VSoftwareDesignConnection* old, VSignalInterface* first,
                                                         VSignalInterface* second);
  // A new port of the block, of the interface of `from` and of the direction, connected to
  // `from`, in one change set; `accepts` may refuse the new port before the connection is made.
  // Null when anything failed or was refused: nothing changed then.
  VSmartPtr<VSoftwareDesignConnection> ConnectToNewPort(VSignalInterface* from, VComponentPrototype* block, int direction,
                                                        const std::function<bool(VSignalInterface*)>& accepts);
  // The element of the kind with the key in the sheet's workspace (null for none): what the
  // views look up of the model goes through the sheet.
  mr::com::ComPtr<mr::objsrv::IElement> FindElement(int kind, const QString& key) const;

 private:
  friend class VSWDStructureViewAppDataInterface;  // keeps the maps in step with the model
  void List(int category, std::vector<VSmartPtr<VObject>>* out) const;
  VSWDStructureViewAppDataInterface* data_;
  QString sheetKey_;
  mutable QString name_;
  ObjectMap maps_[kCategories];
  // The changes since revision base_; a rebuild (or a record grown too long) starts anew.
  void NoteReset();
  std::vector<std::pair<int, QString>> journal_;
  std::uint64_t base_ = 1;
};

// One sheet of an ECU composition's structure diagram (type 305).
class VECUCompositionSheet : public VComponentTypeSheet {
 public:
  using VComponentTypeSheet::VComponentTypeSheet;
  int GetType() const override { return 305; }
};

// The data interface of a composition's structure diagram (kind 1502).
class VSWDStructureViewAppDataInterface : public VIAppDataInterface {
 public:
  static constexpr int kKindCode = 1502;
  static constexpr int kMaxSheets = 101;
  VSWDStructureViewAppDataInterface(mr::com::ComPtr<mr::objsrv::IElement> compositionType,
                                    VSmartPtr<VConfigurator> conf = nullptr);
  ~VSWDStructureViewAppDataInterface() override;

 protected:
  // An ECU composition's diagram: the composition holds its streams and shows every port with
  // an interface, calibration connectors too.
  struct EcuFlavour {};
  VSWDStructureViewAppDataInterface(mr::com::ComPtr<mr::objsrv::IElement> ecuComposition, VSmartPtr<VConfigurator> conf,
                                    EcuFlavour);

 public:

  int GetKindCode() const override { return kKindCode; }
  mr::com::ComPtr<VModelObject> GetSheetBusinessObject() const override;
  void UpdateFrom(VIAppDataInterface*) override {}
  void GetSheets(std::vector<VSmartPtr<VBlock>>* out) override;
  bool IsSheetKey(VBlock* sheet, const QString& key) override;
  bool CreateSheet(const QString& key, VSmartPtr<VBlock>* out) override;
  bool DeleteSheet(VBlock* sheet) override;
  void RecordSheetContents(const std::vector<VSmartPtr<VIGraphicComponent>>& components, VBlock* sheet,
                           int kind) override;

  VContextComponentType* GetFunction() const { return owner_.Get(); }
  // The context component that holds the shown composition.
  VStructureDIContextComponent* GetContextComponent() const { return context_.Get(); }
  mr::objsrv::IElement* GetContainer() const { return container_.Get(); }
  // The sheets in ascending order of their keys.
  std::vector<VComponentTypeSheet*> Sheets() const;
  VComponentTypeSheet* GetSheet(const QString& sheetKey) const;
  VComponentTypeSheet* FindSheetByName(const QString& name) const;
  // A new sheet with a fresh key from the model (named "Sheet<n>"); null beyond 101 sheets.
  VComponentTypeSheet* AddSheet();

  // Which objects (by key) each sheet claims, per category (0 prototypes, 1 ports).
  void SetSheetObjectNames(const QString& sheetKey, int category, const QStringList& names);
  void AddMembership(const QString& sheetKey, int category, const QStringList& names);
  void RemoveMembership(const QString& sheetKey, int category, const QStringList& names);
  // The sheets (in key order) whose membership of the category holds the key.
  std::vector<VComponentTypeSheet*> SheetsOf(int category, const QString& key) const;

  // "StructureGraphicSettings" + key ("0" adds nothing) on the composition.
  QString ReadSheetSettings(const QString& sheetKey) const;
  void WriteSheetSettings(const QString& sheetKey, const QString& text);
  // The tab layout text "VehicleProjectWindowStatus".
  QString ReadWindowStatus() const;
  void WriteWindowStatus(const QString& text);

  // Rebuilds every sheet's objects from the model and the membership.
  void Reload();
  // The same after the sheet model recorded what its loaded diagrams hold: diagrams of the
  // versions 92, 93, 94, 98 and 102 named blocks and ports by their older keys (and listed blocks
  // among the ports), so those claims take the current names first.
  void Reload(int version);
  void StoreData(int version) override { Reload(version); }
  // Follows the model's events until detached. Each batch of changes that touches the diagram
  // is applied to the sheets when it ends: only the objects of the prototypes, ports and
  // connectors it names change (a rename of the composition itself, a move of one of its
  // elements or a removed sheet rebuild them all); then the listener is called.
  void Follow(mr::objsrv::IModel* model);
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }
  // The number of complete rebuilds so far.
  int ReloadCount() const { return reloads_; }

 private:
  class Sink;
  friend class Sink;
  // renamed: only the element's name changed, so the ends of its connectors stay as read.
  void OnCreatedOrChanged(mr::objsrv::IElement* element, bool renamed = false);
  void OnDeleted(const QString& key, int kind, const QString& path);
  void OnRenamed(mr::objsrv::IElement* element, const QString& oldName);
  void OnMoved(mr::objsrv::IElement* element, mr::objsrv::IElement* from, mr::objsrv::IElement* to);
  void OnReference(mr::objsrv::IElement* owner, mr::objsrv::IElement* target);
  // A connector to read again; sameEnds: its ends name the elements they named (their texts
  // changed), so the ends as read are kept.
  void MarkConnector(const QString& key, mr::objsrv::IElement* connector, bool sameEnds);
  void OnBatch(bool begin);
  // The outer ports shown with a terminator are placed again (a terminator went or changed).
  void ReplaceTerminatedPorts();
  void ReloadNow();
  // Applies what the events since the last flush asked for.
  void Flush();
  void ApplyPending();
  void ClearShown();
  bool IsOwn(mr::objsrv::IElement* element) const;
  QString ParentKeyOf(mr::objsrv::IElement* element) const;
  void Touch();

  // The indexes below are by identity key, hashed (no order is needed).
  struct KeyHash {
    std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
  };
  template <class T>
  using KeyMap = std::unordered_map<QString, T, KeyHash>;
  using KeySet = std::unordered_set<QString, KeyHash>;

  // An object shown on a sheet under a key; an object whose key the sheet shows already waits
  // behind it and takes its place when it goes.
  QString Show(VComponentTypeSheet* sheet, int category, const VSmartPtr<VObject>& object, bool first);
  void Hide(VComponentTypeSheet* sheet, int category, const QString& key, VObject* object);
  struct Waiting {
    VComponentTypeSheet* sheet;
    int category;
    QString key;
    bool operator<(const Waiting& o) const {
      return sheet != o.sheet ? sheet < o.sheet : category != o.category ? category < o.category : key < o.key;
    }
  };
  std::map<Waiting, std::vector<VSmartPtr<VObject>>> waiting_;

  // The first sheet whose membership of the category holds the name, else the first sheet.
  VComponentTypeSheet* ClaimedSheet(int category, const QString& name) const;
  // A prototype's block and an outer port, on the sheet that claims them.
  struct Placed {
    VComponentTypeSheet* sheet = nullptr;
    QString key;  // under which the sheet shows it
    VSmartPtr<VObject> object;
    QString typeKey;  // the identity key of a block's component type
  };
  void PlaceBlock(const mr::com::ComPtr<mr::objsrv::IElement>& prototype, const QString& elementKey);
  void PlaceOuterPort(const mr::com::ComPtr<mr::objsrv::IElement>& port, const QString& elementKey);
  void Unplace(KeyMap<Placed>* placed, int category, const QString& elementKey);
  // Moves an outer port to the sheet that claims it now.
  void ReplaceOuterPort(const QString& elementKey);
  KeyMap<Placed> blocks_, outer_;  // by identity key
  KeyMap<int> typeUse_;            // component type key -> blocks of it

  // What each connector (by identity key) shows, and the elements its ends name.
  struct Shown {
    VComponentTypeSheet* sheet;
    int category;
    QString key;
    VSmartPtr<VObject> object;
  };
  struct ConnectorShown {
    mr::com::ComPtr<mr::objsrv::IElement> connector;
    std::vector<Shown> shown;
    std::vector<QString> names;  // identity keys of its ports and prototypes
    QString copyPort;            // the outer port it brings onto copySheet
    VComponentTypeSheet* copySheet = nullptr;
  };
  // keepReferrers: the connector's ends name what they named, so the index of referrers stays.
  void AddConnector(const mr::com::ComPtr<mr::objsrv::IElement>& connector, const QString& connectorKey,
                    bool keepReferrers = false);
  void RemoveConnector(const QString& connectorKey, bool keepReferrers = false);
  // The short name of the element of the key, read once per rebuild or batch.
  QString NameOfKey(mr::objsrv::IElement* element, const QString& key);
  KeyMap<QString> names_;
  KeyMap<ConnectorShown> connectors_;
  KeyMap<KeySet> referrers_;  // element key -> connector keys
  // The copies of an outer port that its delegation connectors bring onto the inner sheets,
  // with the number of connectors that need each.
  struct PortCopy {
    VSmartPtr<VContextPortPrototype> object;
    QString key;
    int users = 0;
  };
  void AddPortCopy(const QString& portKey, VComponentTypeSheet* sheet, const mr::com::ComPtr<mr::objsrv::IElement>& port);
  void RemovePortCopy(const QString& portKey, VComponentTypeSheet* sheet);
  KeyMap<std::map<VComponentTypeSheet*, PortCopy>> copies_;

  // What the events of the current batch named: the element (null when deleted) by key.
  KeyMap<mr::com::ComPtr<mr::objsrv::IElement>> pendingBlocks_, pendingPorts_, pendingConnectors_;
  KeySet touched_;   // elements whose connectors are read again
  KeySet retexted_;  // renamed elements whose connectors take the new names
  KeySet sameEnds_;  // pending connectors whose ends are kept
  KeySet changedTypes_;  // component types here whose ports changed
  // Connectors with an end and prototypes with a type that named nothing when last read: a load
  // or an import resolves such references without an event per element, so every batch that
  // ends looks at these again.
  KeySet unresolved_, untyped_;
  void RecheckUnresolved();
  bool full_ = false;
  QString typeKey_;

  // The ends of each connector (by identity key) as last read: a connector's ends change only
  // with an event about the connector itself, which drops its entry.
  struct ConnectorEnds {
    mr::com::ComPtr<mr::objsrv::IElement> port[2], ctx[2];
    QString portKey[2], ctxKey[2];  // identity keys
    QString portOwner[2];           // identity key of the element that has the port
    int interfaceKind[2] = {0, 0};
    bool usable = false;
  };
  const ConnectorEnds& EndsOf(mr::objsrv::IElement* connector, const QString& connectorKey);
  KeyMap<ConnectorEnds> ends_;

  void MigrateSheetContents(int version);
  // Finds the container and the stored sheets, then builds what they show.
  void Open();
  VSmartPtr<VComponentTypeSheet> NewSheet(const QString& key);
  bool ecu_ = false;
  mr::com::ComPtr<mr::objsrv::IElement> type_;
  mr::com::ComPtr<mr::objsrv::IElement> container_;
  VSmartPtr<VConfigurator> conf_;
  VSmartPtr<VStructureDIContextComponent> context_;
  VSmartPtr<VContextComponentType> owner_;
  std::map<QString, VSmartPtr<VComponentTypeSheet>> sheets_;
  std::map<QString, std::set<QString>> membership_[2];
  std::function<void()> listener_;
  mr::com::ComPtr<mr::objsrv::IModel> model_;
  mr::com::ComPtr<mr::com::IUnknown> sink_;
  Sink* sinkObject_ = nullptr;
  mr::com::Cookie cookie_ = 0;
  int batchDepth_ = 0;
  bool dirty_ = false;
  int reloads_ = 0;
};

// The data interface of an ECU project's software structure diagram (kind 1508).
class VECUCompositionViewAppDataInterface : public VSWDStructureViewAppDataInterface {
 public:
  static constexpr int kKindCode = 1508;
  explicit VECUCompositionViewAppDataInterface(mr::com::ComPtr<mr::objsrv::IElement> ecuComposition,
                                               VSmartPtr<VConfigurator> conf = nullptr)
      : VSWDStructureViewAppDataInterface(std::move(ecuComposition), std::move(conf), EcuFlavour{}) {}
  int GetKindCode() const override { return kKindCode; }
};

// Sheet tab layout text: "100 <active>  <L> <label1><||><label2>...".
QString FormatSheetTabLayout(int activeIndex, const QStringList& labels);
// The labels and active tab of a layout text; also the older forms with four leading numbers
// (active index third, label length fourth) or three with a first one below 100 (active index
// third, no labels). False when it is none of them.
bool ParseSheetTabLayout(const QString& text, int* activeIndex, QStringList* labels);
// The settings text of a structure sheet: "<n> <name> <view settings>", and its parts.
QString FormatStructureSettings(const QString& sheetName, const QString& viewSettings);
QString StructureSettingsViewPart(const QString& text);
QString StructureSettingsSheetName(const QString& text);
