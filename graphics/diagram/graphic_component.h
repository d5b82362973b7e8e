#pragma once
// Graphic components: small counted handles that give one symbol of a diagram its role (kind -1
// none, 0 block, 1 port, 2 connection). A handle holds only its kind and its symbol; the design
// object a symbol shows is kept on the symbol (its client object), so any number of handles can
// be made for one symbol and thrown away again. The factory makes the handle that fits a symbol.
#include <unordered_map>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>

#include "core/object/ref_count.h"
#include "graphics/diagram/design_object.h"
#include "graphics/diagram/graphic_keys.h"
#include "graphics/diagram/symbols.h"

class VGraphicBlock;
class VGraphicInterface;
class VIGraphicModel;
class VGraphicModel;

class VIGraphicComponent : public VIRefCount {
 public:
  // The key under which the component is registered, and the key kept in its symbol.
  virtual QString GetKey() const = 0;
  virtual QString GetStoredKey() const = 0;
  virtual void SetKey(const QString& key) = 0;
  // A second key beside the registration key: a connector's stored key (its design
  // connection's name), empty for every other kind.
  virtual QString GetAuxKey() const = 0;
  // A further text no kind fills.
  virtual QString GetExtraText() const = 0;
  virtual QString GetName() const = 0;
  virtual void SetName(const QString& name) = 0;
  virtual QString GetSecondName() const = 0;
  virtual void SetSecondName(const QString& name) = 0;
  virtual int GetKind() const = 0;
  // The symbol; none for kind -1.
  virtual mr::canvas::Component* GetSymbol() const = 0;
  // The bound design object with one more reference; none for kind -1 or when nothing is bound.
  virtual VSmartPtr<VObject> GetBoundObject() const = 0;
  virtual void ClearDesignObject() = 0;
  virtual bool HasDesignObject() const = 0;
  // Makes sure the symbol has the property sets of its kind.
  virtual void EnsureProperties() = 0;
  // Lets the bound design object refresh itself (a block then takes its owner's look again).
  virtual void UpdateDesignObject() = 0;
  // Takes name, key and the texts shown beside the symbol again from the bound design object
  // and redraws (blocks and ports).
  virtual void RefreshAppearance() = 0;
  virtual QRect GetBounds() const = 0;
  virtual void MoveTo(QPoint topLeft) = 0;
  // The symbol whatever the kind.
  virtual mr::canvas::Component* GetSymbolComponent() const = 0;
  virtual mr::canvas::Component* GetShape() const = 0;
  virtual QString GetDisplayText() const = 0;
  virtual QRect GetTextBounds() const = 0;
  virtual int IsNode() const = 0;
  // The component's step of the upgrade of a diagram stored by an older version.
  virtual void Migrate(std::int32_t storedVersion) = 0;
  // Releases the object bound before, then binds the new one (none: only the release).
  virtual void SetDesignObject(VObject* object) = 0;
  // Takes the texts shown again from the bound design object.
  virtual void UpdateTexts() = 0;
  // Takes the owner-dependent look again (a block ignores the owner).
  virtual void ApplyOwner(VObject* owner) = 0;
  // Takes the symbol again from its bound design object after the design changed, and its
  // connections after the design's.
  virtual void Refresh(VGraphicModel* model) = 0;
  // Takes the symbol's look and key again from the design object it holds, and the look alone
  // (the object, when given, is only passed on to its queries). Only connectors have them.
  virtual void UpdateSymbol(VIGraphicModel* model) = 0;
  virtual void ApplyDesignObject(VObject* design) = 0;
  // Binds the component's connectors to the design connections of the diagram's sheet by key;
  // a connector without design connection is removed.
  virtual void SyncConnections(VGraphicModel* model) = 0;
  // While on (low byte of the flag), the symbol is drawn as outlines only (a drag).
  virtual void SetTracking(int flag) = 0;
  // Takes the bound design object out of the design; true when the symbol may go as well.
  virtual bool RemoveFromDesign(VGraphicModel* model) = 0;
  // Draws a bound child symbol last (flag 0 only).
  virtual void BringChildToFront(VIGraphicComponent* child, int flag) = 0;
  // Appends the components that belong to this one (a block's ports and their connectors, a
  // port's connectors), each once.
  virtual void CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const = 0;
  // Asked before the symbol leaves the model; true when it may go.
  virtual bool PrepareDeletion(VIGraphicModel* model) = 0;
};

class VGraphicComponent : public VIGraphicComponent {
 public:
  VGraphicComponent(mr::canvas::Component* symbol, int kind) : symbol_(symbol), kind_(kind) {}
  explicit VGraphicComponent(mr::canvas::Component* symbol) : symbol_(symbol), kind_(-1) {}
  ~VGraphicComponent() override { symbol_ = nullptr; }

  QString GetKey() const override { return {}; }
  QString GetStoredKey() const override { return GetKey(); }
  void SetKey(const QString&) override {}
  QString GetAuxKey() const override { return {}; }
  QString GetExtraText() const override { return {}; }
  QString GetName() const override { return {}; }
  void SetName(const QString&) override {}
  QString GetSecondName() const override { return {}; }
  void SetSecondName(const QString&) override {}
  int GetKind() const override { return kind_; }
  mr::canvas::Component* GetSymbol() const override { return kind_ == -1 ? nullptr : symbol_; }
  VSmartPtr<VObject> GetBoundObject() const override;
  void ClearDesignObject() override;
  bool HasDesignObject() const override;
  void EnsureProperties() override {}
  void UpdateDesignObject() override;
  void RefreshAppearance() override {}
  QRect GetBounds() const override { return {}; }
  void MoveTo(QPoint topLeft) override;
  mr::canvas::Component* GetSymbolComponent() const override { return symbol_; }
  mr::canvas::Component* GetShape() const override { return symbol_; }
  QString GetDisplayText() const override;
  QRect GetTextBounds() const override;
  int IsNode() const override { return 0; }
  void Migrate(std::int32_t) override {}
  void SetDesignObject(VObject* object) override;
  void UpdateTexts() override {}
  void ApplyOwner(VObject*) override {}
  void Refresh(VGraphicModel*) override {}
  void UpdateSymbol(VIGraphicModel*) override {}
  void ApplyDesignObject(VObject*) override {}
  void SyncConnections(VGraphicModel*) override {}
  void SetTracking(int flag) override;
  bool RemoveFromDesign(VGraphicModel*) override { return false; }
  void BringChildToFront(VIGraphicComponent* child, int flag) override;
  void CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>*) const override {}
  bool PrepareDeletion(VIGraphicModel*) override { return true; }

  // The symbol's design object read directly (also for kind -1).
  VSmartPtr<VObject> GetDesignObject() const;
  void SetDesignObjectFrom(const VSmartPtr<VObject>& object) { SetDesignObject(object.Get()); }

  // Port queries (defaults without a port symbol: side 0, class 1, included 0, point (0, 0)).
  int GetPortSide() const;
  void SetPortSide(int side);
  int GetPortClass() const;
  int GetIncludedFlag() const;
  QPoint GetPortPoint() const;
  VSmartPtr<VGraphicBlock> GetOwningBlock() const;
  // The block whose child the port symbol is (embedded ports).
  VSmartPtr<VGraphicBlock> GetParentBlock() const;
  // A port standing on the diagram itself, without owning block.
  bool IsDelegationPort() const;
  // A handle for every connector attached to any canvas port of the symbol, in their order.
  void GetConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) const;
  // Over the connectors with both ends: mode 1 counts those whose other end has an owning block
  // (assembly connections), any other mode the others.
  int CountConnections(int mode) const;
  // Whether the symbol has a transform scaling x or y (never: geometry is kept in canvas units).
  bool IsScaled() const { return false; }
  // Whether the bound design object accepts connections; 0 when nothing is bound.
  int CanConnect() const;

  // Block operations.
  void AddPort(VIGraphicComponent* port);
  void RemovePort(VIGraphicComponent* port);
  QRect GetHeaderRect() const;
  bool HasEmbeddedPorts() const;

 protected:
  VInterfaceComponent* PortSymbol() const;
  VBlockComponent* BlockSymbol() const;
  mr::canvas::Component* symbol_;
  int kind_;
};

class VGraphicBlock : public VGraphicComponent {
 public:
  explicit VGraphicBlock(mr::canvas::Component* s) : VGraphicComponent(s, 0) {}
  QString GetKey() const override;
  void SetKey(const QString& key) override;
  QString GetName() const override;
  void SetName(const QString& name) override;
  QString GetSecondName() const override;
  void SetSecondName(const QString& name) override;
  // The port area: the body below the header.
  QRect GetBounds() const override;
  QRect GetTextBounds() const override;
  int IsNode() const override { return 1; }
  void UpdateTexts() override;
  void UpdateDesignObject() override;
  // Header name and key from the design block, its annotation above the block.
  void RefreshAppearance() override;
  // Image and colours again from the design block (the owner plays no part).
  void ApplyOwner(VObject* owner) override;
  void CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const override;
  void Refresh(VGraphicModel* model) override;
  void SyncConnections(VGraphicModel* model) override;
  // Header and body with their children; the ports keep their own look.
  void SetTracking(int flag) override;
  bool RemoveFromDesign(VGraphicModel* model) override;
  int IsBlock() const { return 1; }
  // Binds the design block and takes its name and key texts.
  void BindAndRefresh(VObject* design);
  // Lets go of every port of the port set (the ports stay on the diagram).
  void ReleasePorts();
  // Builds the block's parts again from a fresh copy of its design block's template, keeping its
  // place, its scale and its ports; nothing without a bound design block.
  void RebuildFromTemplate();
  VBlockComponent* Block() const { return static_cast<VBlockComponent*>(symbol_); }
};

class VGraphicInterface : public VGraphicComponent {
 public:
  explicit VGraphicInterface(mr::canvas::Component* s) : VGraphicComponent(s, 1) {}
  QString GetKey() const override;
  void SetKey(const QString& key) override;
  QString GetName() const override;
  void SetName(const QString& name) override;
  // The first label of a port inside a block, else the symbol's bounds.
  QRect GetBounds() const override;
  int IsNode() const override { return 1; }
  void EnsureProperties() override;
  void UpdateTexts() override;
  // Label and key from the design port, its annotation beside the port.
  void RefreshAppearance() override;
  // The design port's colours again.
  void ApplyOwner(VObject* owner) override;
  void CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const override;
  // Rebuilds the symbol from its template (its side's, its class's), keeping it on its block's
  // edge at its height (a delegation port keeps its top-left corner), with its connectors.
  void Refresh(VGraphicModel* model) override;
  void SyncConnections(VGraphicModel* model) override;
  void SetTracking(int flag) override;
  bool RemoveFromDesign(VGraphicModel* model) override;
  // Binds the design port and copies its side, included flag, name, key, template and label.
  void BindPort(VObject* design);
  // Builds the symbol again from the template of its placement (0 on a block, 1 delegation),
  // then its label and annotation after its side. A bound port takes its design port's
  // template; an unbound one the template of its side drawing the same port.
  void RebuildPortSymbol(int placement);
  // A top-level port turns to the other side (side 1 when it is 0, else 0).
  void FlipSide();
  // Turns the port to the side: the design port and the symbol keep it, then Refresh.
  void ChangeSide(int side);
  // Attaches the connector's missing end to the port's connection port.
  void ReattachConnection(VIGraphicComponent* connection);
  VInterfaceComponent* Port() const { return static_cast<VInterfaceComponent*>(symbol_); }
};

class VGraphicConnection : public VGraphicComponent {
 public:
  explicit VGraphicConnection(mr::canvas::Component* s) : VGraphicComponent(s, 2) {}
  // Both ends on ports: first port's name, "_", second port's name, "_", the diagram owner's
  // name (also kept as the stored key); else the stored key.
  QString GetKey() const override;
  QString GetStoredKey() const override;
  void SetKey(const QString& key) override;
  // The key of the bound design connection (its name); empty when none is bound.
  QString GetAuxKey() const override;
  QRect GetBounds() const override;
  void Migrate(std::int32_t storedVersion) override;
  // Unbinds the design connection when the diagram belongs to a design block.
  bool PrepareDeletion(VIGraphicModel* model) override;
  // Binds the design connection (nothing for none).
  void BindConnection(VObject* design);
  // The key from the design connection's name and its line (BindDesignConnection of the symbol).
  void UpdateSymbol(VIGraphicModel* model) override;
  // The line again from the design connection held.
  void ApplyDesignObject(VObject* design) override;
  void Refresh(VGraphicModel* model) override;
  bool RemoveFromDesign(VGraphicModel* model) override;
  VConnectionComponent* Connection() const { return static_cast<VConnectionComponent*>(symbol_); }
  VSmartPtr<VGraphicInterface> GetFirstEndPort() const;
  VSmartPtr<VGraphicInterface> GetSecondEndPort() const;
  // Swaps the ends and runs the vertices the other way.
  void ReverseConnection();

 private:
  void ConvertLinkShape();
  void Reregister();
  void ClampToParent();
};

// The factory: the handle of the symbol's class (derived symbol classes take their base's);
// null for a null symbol or one of another class.
VSmartPtr<VIGraphicComponent> CreateGraphicComponentForSymbol(mr::canvas::Component* symbol);
VSmartPtr<VIGraphicComponent> CreateGraphicBlockIfBlock(mr::canvas::Component* symbol);
VSmartPtr<VIGraphicComponent> CreateGraphicConnectionIfConnection(mr::canvas::Component* symbol);
VSmartPtr<VIGraphicComponent> CreateGraphicInterfaceIfInterface(mr::canvas::Component* symbol);
// Without a class test: the caller knows the symbol's class.
VSmartPtr<VIGraphicComponent> CreateGraphicBlockWrapper(mr::canvas::Component* symbol);
VSmartPtr<VIGraphicComponent> CreateGraphicConnectionWrapper(mr::canvas::Component* symbol);
VSmartPtr<VIGraphicComponent> CreateGraphicInterface(mr::canvas::Component* symbol);

// A new block or port symbol for the design object, built from the object's symbol template and
// bound to it; none without an object or for a template identifier of 0.
VSmartPtr<VIGraphicComponent> CreateGraphicBlock(VObject* design);
VSmartPtr<VIGraphicComponent> CreateGraphicBlockFromTemplate(VObject* design);
VSmartPtr<VIGraphicComponent> CreateGraphicPort(VObject* design);
// A new connector symbol with an empty name, bound to the design connection when one is given;
// not yet part of any model.
VSmartPtr<VIGraphicComponent> CreateGraphicConnection(VObject* design);

// A port handle for every port symbol of the block's port set under its key (a key seen before
// keeps its first entry).
using VGraphicPortMap = std::unordered_map<QString, VSmartPtr<VIGraphicComponent>, VGraphicKeyHash>;
void CollectPortsOfBlock(const VIGraphicComponent* block, VGraphicPortMap* out);
