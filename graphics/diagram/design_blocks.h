#pragma once
// The design objects of a structure diagram: blocks for the composition (the frame) and its
// component prototypes, ports for the composition's own ports and the prototypes' ports, and
// connections for the connectors. They read the model through the object server's roles and
// write it only inside one change set per diagram change.
#include <functional>
#include <map>
#include <vector>

#include <QString>

#include "core/object/dnd_text.h"
#include "core/object/editor_settings.h"
#include "core/object/ref_count.h"
#include "graphics/diagram/design_object.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VSWDInterfaceContextComponent;


namespace mr::design {
using mr::com::ComPtr;
using mr::objsrv::IElement;
// The element's short name ("" when none); its model type id (-1 when none).
QString NameOf(IElement* e);
int KindOf(IElement* e);
// The element's read-only flag (true without element or answer); the model that holds it.
bool IsReadOnlyFlag(IElement* e);
mr::objsrv::IModel* ModelOf(IElement* e);
// The composition's structure container: its kind object (kind 77); null for any other type.
ComPtr<IElement> StructureContainerOf(IElement* compositionType);
// The port terminator that leaves the port open in the context (a component prototype, or the
// composition or ECU composition for its own ports); null when there is none.
ComPtr<IElement> PortTerminatorOf(IElement* port, IElement* context);
// The symbol template of a port by interface kind (1 to 6), side (0 left, 1 right), direction
// (0 provided, 1 required, 2 both) and variant: for a composition's own port the several-sheets
// and the terminated variant, for a prototype's port the terminated one; 0 outside the tables.
int ContextPortSymbol(int interfaceKind, int side, int direction, bool severalSheets, bool terminated);
int IncludedPortSymbol(int interfaceKind, int side, int direction, bool terminated);
// The port a drop would make, shown while port interfaces are dragged over a diagram (placement
// flags of the drop position, bit 31 while Ctrl is held): beside or over a block a port of a
// prototype, required without Ctrl and provided with it (a receiver-only type's sender/receiver
// ports always require; calibration ports of a parameter component always provide, of an atomic
// one always require); on the sheet's border (onSheet) a port of the composition itself, required
// on the left without Ctrl, provided on the right with it. 0 elsewhere.
int PlaceholderPortSymbol(int interfaceKind, int flags, int typeKind, bool receiverOnly, bool onSheet);
// The model type id of the component type's kind object (0 without one).
int ComponentKindOf(IElement* componentType);
// The component type's interface graphic (the stream its interface diagram writes and its
// prototypes and dropped blocks are drawn with): 1 when it holds any byte.
int ReadInterfaceGraphic(IElement* componentType, QByteArray* out);
// The image of a component type's kind (0 without kind). An application type with one of its
// three category flags (hardware abstraction, complex driver, service proxy) takes that flag's
// image; with allFlags false only the first is told apart.
int ComponentKindImage(IElement* componentType, bool allFlags);
// The image of an application or service realization by those flags, plainImage without any.
int RealizationImage(IElement* componentType, bool allFlags, int plainImage);
// Whether a structure diagram shows a port (one with an interface that is not hidden; a
// calibration port only with the editor's element filter) and a prototype (none of a type of
// kind 195; one of kind 200 only with the element filter). A prototype whose type cannot be read
// is shown, so that the user sees what is left of it.
bool IsPortShown(IElement* port, const VConfigurator* conf);
bool IsPrototypeShown(IElement* prototype, const VConfigurator* conf);
// Whether the screen shows fewer than 512 colours (or there is none): diagrams are then grey.
bool IsLowColourDisplay();
// Library elements dropped on the target (a component type or one of its prototypes): each
// made as a drop on the target in the library makes it, all in one change set; the elements
// made (none when nothing was made or the change set was taken back). Each element made is
// handed to follow, with what it was made from, inside the change set: what follow writes
// belongs to the drop, and what it throws takes the whole drop back.
std::vector<ComPtr<IElement>> DropLibraryElements(
    const std::vector<VDndEntry>& entries, IElement* target,
    const std::function<void(IElement* source, IElement* made)>& follow = {});
}  // namespace mr::design

class VComponentPrototype;

// A port shown on a structure diagram: the composition's own (kind 108) or a prototype's (109).
class VSignalInterface : public VObject {
 public:
  virtual int GetKind() const = 0;
  QString GetKeyText() const override { return GetNameText(); }
  QString GetDisplayText() const override { return GetNameText(); }
  QString GetName() const override { return GetNameText(); }
  virtual QString GetNameText() const;
  QString GetLabelText() const override;
  bool IsSameModelObject(const VObject* other) const override;
  int GetStoredSide() const override { return side_; }
  void SetStoredSide(int side) override { side_ = side; }
  int GetDirection() const override;
  // The port's class is its direction: a required port (1) stands on the left.
  int GetPortClass() const override { return GetDirection(); }
  int HasPortLabel() const override { return 1; }
  int AcceptsConnections() const override { return 1; }
  int GetSubShapeMask() const override { return 2390; }
  // The template for the port's interface kind, side, direction and variants; 0 before the port
  // has a side, without model port or interface.
  int GetSymbolTemplateId() const override;
  // The colours of the parts Polygon (2), Rectangle (4), ClosedCurve (2048) and Rectangle1
  // (4096) after the editor's display flags, whether the port provides in its diagram and, when
  // inconsistent ports are highlighted, the model service's compatibility verdict; white for
  // every other part.
  std::uint32_t GetFillColour(int code) const override;
  std::int32_t GetStoredColour(int) const override { return stored_; }
  void SetPartColour(int code, std::uint32_t colour);
  // The fill colour after whether the port provides in its diagram, as the port was made.
  void RestorePartColour() { ColourFromHost(Host().Get()); }
  void SetConfigurator(VSmartPtr<VConfigurator> conf) { conf_ = std::move(conf); }
  void SetStoredColour(std::int32_t v) { stored_ = v; }
  virtual bool IsValid() const { return bool(port_); }
  mr::objsrv::IElement* GetModelObject() const { return port_.Get(); }
  // The port's interface kind (1 to 6; 0 when it has none).
  int GetInterfaceKind() const;
  // Drops the cached name after the model renamed the port or its prototype.
  void ForgetTexts() { name_.clear(); }
  bool IsReadOnly() const;
  // The model's port terminator of this port in the diagram's context.
  bool IsTerminated() const { return bool(terminator_); }
  mr::com::ComPtr<mr::objsrv::IElement> GetTerminator() const { return terminator_; }
  void SetTerminator(mr::com::ComPtr<mr::objsrv::IElement> terminator) { terminator_ = std::move(terminator); }

 protected:
  VSignalInterface(mr::com::ComPtr<mr::objsrv::IElement> port, VSmartPtr<VConfigurator> conf);
  // The fill colour after whether the port provides in the diagram of the host.
  void ColourFromHost(mr::objsrv::IElement* host);
  // The element that hosts the port's diagram (null when there is none) and the one the
  // compatibility service takes as the port's holder.
  virtual mr::com::ComPtr<mr::objsrv::IElement> DiagramHost() const = 0;
  // DiagramHost, looked up once: the host stays while the design port lives (a port that moves
  // gets a design port of its own on the next rebuild).
  mr::com::ComPtr<mr::objsrv::IElement> Host() const;
  // The host when the caller knows it already (every port of a prototype has the same).
  void SeedHost(mr::com::ComPtr<mr::objsrv::IElement> host) {
    host_ = std::move(host);
    hostRead_ = true;
  }
  virtual mr::objsrv::IElement* PortHolder() const = 0;
  virtual int SymbolFor(int interfaceKind, int side, int direction) const = 0;
  mr::com::ComPtr<mr::objsrv::IElement> port_;
  mr::com::ComPtr<mr::objsrv::IElement> terminator_;
  VSmartPtr<VConfigurator> conf_;
  mutable QString name_;
  int side_ = -1;
  std::uint32_t fill_ = 0;
  std::uint32_t triangle_ = 0;
  std::int32_t stored_ = 0;

 private:
  mutable mr::com::ComPtr<mr::objsrv::IElement> host_;
  mutable bool hostRead_ = false;
};

class VContextPortPrototype : public VSignalInterface {
 public:
  VContextPortPrototype(mr::com::ComPtr<mr::objsrv::IElement> port, bool severalSheets, VSmartPtr<VConfigurator> conf);
  int GetKind() const override { return 108; }
  int GetPlacedSymbolTemplateId(int placement) const override;
  bool HasSeveralSheets() const { return severalSheets_; }
  void SetSeveralSheets(bool several) { severalSheets_ = several; }

 private:
  mr::com::ComPtr<mr::objsrv::IElement> DiagramHost() const override;
  mr::objsrv::IElement* PortHolder() const override;
  int SymbolFor(int interfaceKind, int side, int direction) const override;
  bool severalSheets_;
  // The port's parent, held while the port is: a parent read from the model is a counted
  // object that would go with the last reference to it.
  mutable mr::com::ComPtr<mr::objsrv::IElement> holder_;
};

class VIncludedPortPrototype : public VSignalInterface {
 public:
  // Without prototype: a port of a component type dropped on a diagram, named as the port.
  VIncludedPortPrototype(mr::com::ComPtr<mr::objsrv::IElement> port, mr::com::ComPtr<mr::objsrv::IElement> prototype,
                         VSmartPtr<VConfigurator> conf);
  // The same with the diagram's host and the port's terminator looked up already (a block reads
  // them once for all its ports).
  VIncludedPortPrototype(mr::com::ComPtr<mr::objsrv::IElement> port, mr::com::ComPtr<mr::objsrv::IElement> prototype,
                         VSmartPtr<VConfigurator> conf, mr::objsrv::IElement* host,
                         mr::com::ComPtr<mr::objsrv::IElement> terminator);
  int GetKind() const override { return 109; }
  int GetIncludedFlag() const override { return 1; }
  // "<port>_<prototype>": the key by which connections find the port.
  QString GetNameText() const override;
  bool IsValid() const override;
  QString GetLegacyKey(std::int32_t version) const override;
  mr::objsrv::IElement* GetPrototypeObject() const { return prototype_.Get(); }

 private:
  mr::com::ComPtr<mr::objsrv::IElement> DiagramHost() const override;
  mr::objsrv::IElement* PortHolder() const override { return prototype_.Get(); }
  int SymbolFor(int interfaceKind, int side, int direction) const override;
  mr::com::ComPtr<mr::objsrv::IElement> prototype_;
};

// A connector line (kind 204): named "<end1>_<end2>_<owner>", the ends "<port>_<prototype>" or,
// for the composition's own port, the port's name.
class VSoftwareDesignConnection : public VObject {
 public:
  VSoftwareDesignConnection(mr::com::ComPtr<mr::objsrv::IElement> connector, VSmartPtr<VConfigurator> conf);
  virtual int GetKind() const { return 204; }
  QString GetKeyText() const override { return GetNameText(); }
  QString GetDisplayText() const override { return GetNameText(); }
  QString GetName() const override { return GetNameText(); }
  virtual QString GetNameText() const;
  virtual QString GetFirstEndText() const;
  virtual QString GetSecondEndText() const;
  QString GetOwnerText() const;
  std::uint32_t GetFillColour(int code) const override;
  bool IsSameModelObject(const VObject* other) const override;
  QString GetSourceKey() const override { return GetFirstEndText(); }
  QString GetTargetKey() const override { return GetSecondEndText(); }
  bool IsValid() const { return bool(connector_); }
  mr::objsrv::IElement* GetConnectorObject() const { return connector_.Get(); }
  // Takes the end and owner texts from a caller that has read the connector already.
  void PresetTexts(const QString& first, const QString& second, const QString& owner);
  void ForgetTexts() { name_.clear(); }

 protected:
  QString EndText(int end) const;
  mr::com::ComPtr<mr::objsrv::IElement> connector_;
  bool preset_ = false;
  QString presetEnd_[2], presetOwner_;
  VSmartPtr<VConfigurator> conf_;
  mutable QString name_;
};

// While it lasts, the colours of design connections take the verdicts of one check of the given
// connections' connectors as a collection (each judged as it is checked on its own), made the
// first time one of them is asked: a sheet of thousands of connectors asks the model service
// once, not once each. The model must not change while it lasts (one synchronisation of a sheet
// with its design). Scopes nest; the innermost one answers.
class VConnectorCheckScope {
 public:
  explicit VConnectorCheckScope(const std::vector<VSmartPtr<VObject>>& designs);
  ~VConnectorCheckScope();
  VConnectorCheckScope(const VConnectorCheckScope&) = delete;
  VConnectorCheckScope& operator=(const VConnectorCheckScope&) = delete;
  // The innermost scope's verdict of the connector: 1 passed, 0 failed, -1 not one of its
  // connectors (or no scope).
  static int VerdictOf(mr::objsrv::IElement* connector);

 private:
  int Verdict(mr::objsrv::IElement* connector);
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> connectors_;
  std::map<mr::objsrv::IElement*, bool> verdicts_;
  bool checked_ = false;
  VConnectorCheckScope* outer_;
};

namespace mr::canvas {
class Archive;
}

// A design block over one model object.
class VDesignBlock : public VBlock {
 public:
  // The model objects handed to the blocks of one family (prototypes; component types and their
  // dropped blocks; ECU compositions), ordered by identity key, and a shared object: one of each
  // per family for the whole run.
  using ObjectSet = std::map<QString, mr::com::ComPtr<mr::objsrv::IElement>>;
  // Reads a count, then per object its path and model type id, and takes the objects the model
  // holds as the family's set; answers their number. An invalid block, or one whose model
  // cannot be reached, empties the set and answers 0; a damaged record leaves it as it was and
  // answers 0.
  int LoadObjectSet(mr::canvas::Archive& ar);
  void ClearObjectSet() { Family().objects.clear(); }
  void SetObjectSet(const ObjectSet& objects) { Family().objects = objects; }
  const ObjectSet& GetObjectSet() const { return Family().objects; }
  void SetSharedObject(mr::com::ComPtr<mr::com::IUnknown> object) { Family().shared = std::move(object); }
  mr::com::ComPtr<mr::com::IUnknown> GetSharedObject() const { return Family().shared; }

  virtual int GetKind() const = 0;
  mr::objsrv::IElement* GetModelObject() const { return object_.Get(); }
  bool IsValid() const { return bool(object_); }
  QString GetKeyText() const override;
  QString GetDisplayText() const override { return GetName(); }
  QString GetName() const override;
  std::int32_t GetStoredColour(int code) const override;
  void SetStoredColour(int code, std::int32_t value);
  int IsModelBacked() override { return 1; }
  int IsDiagramReadOnly() override;
  bool IsSameModelObject(const VObject* other) const override;
  VConfigurator* GetConfigurator() const { return conf_.Get(); }
  void ForgetTexts() { name_.clear(); }

 protected:
  VDesignBlock(mr::com::ComPtr<mr::objsrv::IElement> object, VSmartPtr<VConfigurator> conf)
      : object_(std::move(object)), conf_(std::move(conf)) {}
  struct FamilyState {
    ObjectSet objects;
    mr::com::ComPtr<mr::com::IUnknown> shared;
  };
  // 0 prototypes, 1 component types, 2 ECU compositions.
  virtual int FamilyIndex() const { return 1; }
  FamilyState& Family() const;
  mr::com::ComPtr<mr::objsrv::IElement> object_;
  VSmartPtr<VConfigurator> conf_;
  mutable QString name_;
  std::int32_t body_ = 0, header_ = 0;
};

// An inner block (kind 7): a component prototype, its ports those of its component type.
class VComponentPrototype : public VDesignBlock {
 public:
  VComponentPrototype(mr::com::ComPtr<mr::objsrv::IElement> prototype, VSmartPtr<VConfigurator> conf)
      : VDesignBlock(std::move(prototype), std::move(conf)) {}
  int GetKind() const override { return 7; }
  int FamilyIndex() const override { return 0; }
  // "<prototype>::<type>" (the prototype's name alone when its type is unknown).
  QString GetLabelText() const override;
  int GetSymbolTemplateId() const override { return 25012; }
  std::int32_t GetBlockRole(int code) const override { return 2; }
  QString GetShortLabel() const override { return GetName(); }
  // Diagrams up to version 102 keyed a block by its type's name, or by its own name for a type
  // of kind 74; empty for later versions.
  QString GetLegacyKey(std::int32_t version) const override;
  int HasGraphic() const override;
  int HasStoredInterfaceDiagram() override { return HasGraphic(); }
  // Body (4) and header (32) after the editor's flags and whether prototype or type are read-only;
  // white without configurator.
  std::uint32_t GetFillColour(int code) const override;
  // The image of the type's component kind (0 when it has none).
  int GetImageId() const override;
  mr::com::ComPtr<mr::objsrv::IElement> GetComponentType() const;
  void CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) override;
  // The interface diagram of the prototype's type, read and written (the type's package must not
  // be write-protected; one change set).
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray& bytes) override;
  QString GetTypeKey() const override;
  // The context of the type's own port diagram (its stream and view settings), or null without
  // type.
  VSmartPtr<VSWDInterfaceContextComponent> GetTypeContext() const;
};

// A component type placed on a diagram from the library (kind 12): drawn with its type's
// interface graphic and every port that has a visible interface (calibration ports too).
class VDropComponentType : public VDesignBlock {
 public:
  VDropComponentType(mr::com::ComPtr<mr::objsrv::IElement> componentType, VSmartPtr<VConfigurator> conf)
      : VDesignBlock(std::move(componentType), std::move(conf)) {}
  int GetKind() const override { return 12; }
  QString GetLabelText() const override { return IsValid() ? GetName() : QString(); }
  int GetSymbolTemplateId() const override { return 25012; }
  std::int32_t GetBlockRole(int) const override { return 2; }
  int HasGraphic() const override;
  std::uint32_t GetFillColour(int code) const override;
  int GetImageId() const override;
  void CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) override;
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray&) override { return 0; }
};

// The frame of a composition's structure diagram (kind 6): its prototypes, its own ports and its
// connectors, and the model operations the diagram asks for.
class VContextComponentType : public VDesignBlock {
 public:
  VContextComponentType(mr::com::ComPtr<mr::objsrv::IElement> compositionType, VSmartPtr<VConfigurator> conf)
      : VDesignBlock(std::move(compositionType), std::move(conf)) {}
  int GetKind() const override { return 6; }
  int IsContextBlock() const override { return 1; }
  int HasGraphic() const override { return 1; }
  virtual mr::com::ComPtr<mr::objsrv::IElement> GetStructureContainer() const;
  // The prototypes, own ports and connectors in model order.
  void CollectBlocks(std::vector<VSmartPtr<VComponentPrototype>>* out) const;
  virtual void CollectPorts(std::vector<VSmartPtr<VSignalInterface>>* out) const;
  void CollectConnections(std::vector<VSmartPtr<VSoftwareDesignConnection>>* out) const;
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray&) override { return 0; }
  // Model operations, each in one change set (null / 0 when refused; the model is then as it was).
  VSmartPtr<VComponentPrototype> CreatePrototype(const QString& name, mr::objsrv::IElement* componentType);
  // A new prototype of the dropped component type (a VDropComponentType); null for anything else.
  VSmartPtr<VComponentPrototype> CreateBlockFromDrop(const QString& name, VObject* dropped);
  VSmartPtr<VSoftwareDesignConnection> CreateConnection(VSignalInterface* first, VSignalInterface* second);
  int RemoveDesignChild(VObject* child) override;
  QString GetStoredText(const QString& key) const;
  void SetStoredText(const QString& key, const QString& value);

 protected:
  mr::objsrv::IModel* ModelOf() const;
};

// The frame of an ECU project's software structure diagram (kind 10): the ECU composition holds
// its prototypes, ports, connectors and diagram streams itself, and shows every port that has an
// interface.
class VECUComposition : public VContextComponentType {
 public:
  VECUComposition(mr::com::ComPtr<mr::objsrv::IElement> ecuComposition, VSmartPtr<VConfigurator> conf)
      : VContextComponentType(std::move(ecuComposition), std::move(conf)) {}
  int GetKind() const override { return 10; }
  int FamilyIndex() const override { return 2; }
  mr::com::ComPtr<mr::objsrv::IElement> GetStructureContainer() const override { return object_; }
  void CollectPorts(std::vector<VSmartPtr<VSignalInterface>>* out) const override;
};
