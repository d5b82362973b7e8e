#pragma once
// The context components of the diagram data interfaces: the one object of the design layer that
// holds the model object a diagram shows. It answers the data interface's questions about it (its
// key, whether it is read-only or write-protected, the texts stored on it) and makes, on every
// request, the design block that stands for it, with that block's lists of blocks, ports and
// connections.
#include <utility>
#include <vector>

#include <QString>

#include "core/object/editor_settings.h"
#include "graphics/diagram/design_object.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VIDataInterfaceContextComponent : public VIRefCount {
 public:
  virtual VSmartPtr<VIDataInterfaceContextComponent> Clone() const = 0;
  virtual int GetKind() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool IsWriteProtected() const = 0;
  // The model object's identity key; empty without one.
  virtual QString GetKey() const = 0;
  virtual VSmartPtr<VConfigurator> GetConfigurator() const = 0;
  virtual void SetConfigurator(VSmartPtr<VConfigurator> conf) = 0;
  virtual QString GetValue(const QString& name) const = 0;
  virtual void SetValue(const QString& name, const QString& value) = 0;
  virtual mr::com::ComPtr<mr::objsrv::IElement> GetModelObject() const = 0;
  // A new design block over the model object on every call; null when the kind has none.
  virtual VSmartPtr<VBlock> GetFunction() const = 0;
};

class VDataInterfaceContextComponent : public VIDataInterfaceContextComponent {
 public:
  // Read-only: the model object says so, or the editor forbids edits; the dummy always is.
  bool IsReadOnly() const override;
  // Without model object, or without a container to ask: true; else the container's write
  // protection (false when it is no packageable element).
  bool IsWriteProtected() const override;
  QString GetKey() const override;
  VSmartPtr<VConfigurator> GetConfigurator() const override { return conf_; }
  void SetConfigurator(VSmartPtr<VConfigurator> conf) override { conf_ = std::move(conf); }
  QString GetValue(const QString&) const override { return {}; }
  void SetValue(const QString&, const QString&) override {}
  mr::com::ComPtr<mr::objsrv::IElement> GetModelObject() const override { return object_; }

 protected:
  VDataInterfaceContextComponent(mr::com::ComPtr<mr::objsrv::IElement> object, VSmartPtr<VConfigurator> conf)
      : conf_(std::move(conf)), object_(std::move(object)) {}
  VSmartPtr<VConfigurator> conf_;
  mr::com::ComPtr<mr::objsrv::IElement> object_;
};

// The placeholder's context (kind 1702): no model object, read-only and write-protected.
class VDummyDataInterfaceContextComponent : public VDataInterfaceContextComponent {
 public:
  VDummyDataInterfaceContextComponent() : VDataInterfaceContextComponent(nullptr, nullptr) {}
  VSmartPtr<VIDataInterfaceContextComponent> Clone() const override;
  int GetKind() const override { return 1702; }
  bool IsReadOnly() const override { return true; }
  bool IsWriteProtected() const override { return true; }
  VSmartPtr<VBlock> GetFunction() const override { return nullptr; }
};

// A context of one kind over the model object of a diagram, copied with its object and
// configurator; Derived makes its design block.
template <class Derived, class Base, int Kind>
class VDiagramContextOf : public Base {
 public:
  VDiagramContextOf(mr::com::ComPtr<mr::objsrv::IElement> object, VSmartPtr<VConfigurator> conf)
      : Base(std::move(object), std::move(conf)) {}
  VSmartPtr<VIDataInterfaceContextComponent> Clone() const override {
    return VSmartPtr<VIDataInterfaceContextComponent>(new Derived(this->object_, this->conf_));
  }
  int GetKind() const override { return Kind; }
};

// The interface diagram's context (kind 1703) over a component type: its block is the type's
// interface context.
class VSWD_InterfaceDIContextComponent
    : public VDiagramContextOf<VSWD_InterfaceDIContextComponent, VDataInterfaceContextComponent, 1703> {
 public:
  using VDiagramContextOf::VDiagramContextOf;
  VSmartPtr<VBlock> GetFunction() const override;
};

// The structure diagrams' contexts: their texts are those of their design block, which also lists
// the diagram's blocks (category 0), ports (1) and connections.
class VStructureDIContextComponent : public VDataInterfaceContextComponent {
 public:
  QString GetValue(const QString& name) const override;
  void SetValue(const QString& name, const QString& value) override;
  // Appends: category 0 the blocks, 1 the ports; any other category nothing.
  void ListObjects(int category, std::vector<VSmartPtr<VObject>>* out) const;
  void ListBlocks(std::vector<VSmartPtr<VObject>>* out) const;
  void ListInterfaces(std::vector<VSmartPtr<VObject>>* out) const;
  void ListConnections(std::vector<VSmartPtr<VObject>>* out) const;

 protected:
  using VDataInterfaceContextComponent::VDataInterfaceContextComponent;
};

// A composition's structure diagram (kind 1707) over its component type.
class VSWD_StructureDIContextComponent
    : public VDiagramContextOf<VSWD_StructureDIContextComponent, VStructureDIContextComponent, 1707> {
 public:
  using VDiagramContextOf::VDiagramContextOf;
  VSmartPtr<VBlock> GetFunction() const override;
};

// An ECU project's software structure diagram (kind 1710) over its ECU composition.
class VECUCompositionDIContextComponent
    : public VDiagramContextOf<VECUCompositionDIContextComponent, VStructureDIContextComponent, 1710> {
 public:
  using VDiagramContextOf::VDiagramContextOf;
  VSmartPtr<VBlock> GetFunction() const override;
};
