#pragma once
// The design objects of a component type's interface (port) diagram: the component type as the
// diagram's context, which owns the interface graphic stream, the one block that stands for it,
// and a port for each of its port prototypes the diagram shows. The generic bases carry the
// editor's configurator and the named texts stored on the model object.
#include <vector>

#include <QString>

#include "core/object/editor_settings.h"
#include "graphics/diagram/app_data.h"
#include "graphics/diagram/design_object.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// The context of a diagram that shows one model object: it holds the editor's configurator and
// reads and writes the texts stored on the model object (a component type) under "MerovanSAR".
class VGenContextComponent : public VBlock {
 public:
  VSmartPtr<VConfigurator> GetConfigurator() const { return conf_; }
  void SetConfigurator(VSmartPtr<VConfigurator> conf) { conf_ = std::move(conf); }
  virtual mr::objsrv::IElement* GetModelObject() const = 0;
  // True when the model object's package is write-protected (or there is none to ask).
  virtual bool IsWriteProtected() const = 0;
  // Empty without model object or when it is no component type.
  QString GetValue(const QString& name) const;
  // Nothing happens while the object is write-protected; the write runs in one change set.
  void SetValue(const QString& name, const QString& value);

 protected:
  explicit VGenContextComponent(VSmartPtr<VConfigurator> conf = nullptr) : conf_(std::move(conf)) {}
  VSmartPtr<VConfigurator> conf_;
};

// A block bound to the context it belongs to, whose configurator it uses.
class VGenComponent : public VBlock {
 public:
  VSmartPtr<VConfigurator> GetConfigurator() const;
  VGenContextComponent* GetContext() const { return context_.Get(); }

 protected:
  explicit VGenComponent(VSmartPtr<VGenContextComponent> context) : context_(std::move(context)) {}
  VSmartPtr<VGenContextComponent> context_;
};

class VSWDMasterComponent;

// The interface diagram's context (kind 1602): the component type, whose interface graphic is
// the diagram's stream.
class VSWDInterfaceContextComponent : public VGenContextComponent {
 public:
  VSWDInterfaceContextComponent(mr::com::ComPtr<mr::objsrv::IElement> componentType, VSmartPtr<VConfigurator> conf);
  int GetKind() const { return 1602; }
  VSmartPtr<VSWDInterfaceContextComponent> Clone() const;
  QString GetKeyText() const override { return GetName(); }
  QString GetDisplayText() const override { return GetName(); }
  QString GetName() const override;
  // The name followed by "SWDInterfaceContextComponent".
  QString GetObjectKey() const;
  bool IsValid() const { return bool(type_); }
  mr::objsrv::IElement* GetModelObject() const override { return type_.Get(); }
  // False when not valid; true while the configurator forbids edits; else the type's own flag.
  bool IsReadOnly() const;
  // False when not valid; else the write protection of the type's package.
  bool IsStorageReadOnly() const;
  bool IsWriteProtected() const override { return IsStorageReadOnly(); }
  int IsModelBacked() override { return 1; }
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray& bytes) override;
  int IsDiagramReadOnly() override { return IsStorageReadOnly() ? 1 : 0; }
  // The one block of the diagram, over the component type.
  void CollectBlocks(std::vector<VSmartPtr<VSWDMasterComponent>>* out) const;
  void GetDesignBlocks(std::vector<VSmartPtr<VBlock>>* out) override;
  int IsSingleBlockOwner() const override { return 1; }
  // Deletes the type's ports in one change set; false takes all of them back.
  bool RemovePorts(const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& ports);

 private:
  mr::com::ComPtr<mr::objsrv::IElement> type_;
  mutable QString name_;
};

// The block of the interface diagram (kind 1001).
class VSWDMasterComponent : public VGenComponent {
 public:
  VSWDMasterComponent(mr::com::ComPtr<mr::objsrv::IElement> componentType, VSmartPtr<VGenContextComponent> context);
  int GetKind() const { return 1001; }
  QString GetKeyText() const override { return GetName(); }
  QString GetDisplayText() const override { return GetName(); }
  QString GetName() const override;
  QString GetLabelText() const override;
  QString GetLegacyKey(std::int32_t) const override { return GetName(); }
  QString GetObjectKey() const { return GetName() + QStringLiteral("SWDInterfaceContextComponent"); }
  bool IsValid() const { return bool(type_); }
  mr::objsrv::IElement* GetModelObject() const { return type_.Get(); }
  bool IsReadOnly() const;
  int GetSymbolTemplateId() const override { return 25012; }
  std::int32_t GetBlockRole(int) const override { return 2; }
  // Body (4) and header (32) after the low-colour display and whether the editor may edit.
  std::uint32_t GetFillColour(int code) const override;
  // The image of the component type's kind (0 when it has none).
  int GetImageId() const override;
  // 150 x 55 for the kind that answers it (74), else none.
  void GetDefaultSize(int* width, int* height) const;
  void GetStoredSize(int* width, int* height) const override { GetDefaultSize(width, height); }
  // The ports the diagram shows, from the type's last port to its first: none without
  // configurator; no port without interface, of a hidden interface, or of a calibration
  // interface while the element filter is off.
  void CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) override;
  // The block has no stream of its own.
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray&) override { return 0; }
  int IsDiagramReadOnly() override { return 1; }

 private:
  mr::com::ComPtr<mr::objsrv::IElement> type_;
  mutable QString name_;
};

// A port of the interface diagram's block (kind 1102).
class VSWDMasterInterface : public VObject {
 public:
  VSWDMasterInterface(mr::com::ComPtr<mr::objsrv::IElement> port, VSmartPtr<VSWDMasterComponent> owner);
  int GetKind() const { return 1102; }
  VSmartPtr<VSWDMasterInterface> Clone() const;
  QString GetKeyText() const override { return GetName(); }
  QString GetDisplayText() const override { return GetName(); }
  QString GetName() const override;
  QString GetLabelText() const override;
  QString GetLegacyKey(std::int32_t) const override { return IsValid() ? GetName() : QString(); }
  bool IsValid() const { return bool(port_); }
  mr::objsrv::IElement* GetModelObject() const { return port_.Get(); }
  bool IsReadOnly() const;
  int GetSymbolTemplateId() const override;
  std::uint32_t GetFillColour(int code) const override;
  int GetIncludedFlag() const override { return 1; }
  int HasPortLabel() const override { return 1; }
  int GetStoredSide() const override { return side_; }
  void SetStoredSide(int side) override { side_ = side; }
  // 2070 for a provided port (or one that does both), 340 for a required one.
  int GetSubShapeMask() const override;
  int GetDirection() const override;
  // The port's class is its direction: a required port (1) stands on the left.
  int GetPortClass() const override { return GetDirection(); }

 private:
  int DirectionValue() const;
  VSmartPtr<VConfigurator> Configurator() const;
  mr::com::ComPtr<mr::objsrv::IElement> port_;
  VSmartPtr<VSWDMasterComponent> owner_;
  int side_ = -1;
  mutable QString name_;
};

// The data interface of a component type's interface diagram (kind 1501): no sheets of its own,
// its one design root is the type's interface context.
class VSWDInterfaceViewAppDataInterface : public VIAppDataInterface {
 public:
  static constexpr int kKindCode = 1501;
  VSWDInterfaceViewAppDataInterface(mr::com::ComPtr<mr::objsrv::IElement> componentType,
                                    VSmartPtr<VConfigurator> conf = nullptr);
  int GetKindCode() const override { return kKindCode; }
  mr::com::ComPtr<VModelObject> GetSheetBusinessObject() const override;
  void UpdateFrom(VIAppDataInterface*) override {}
  // One copy of the interface context; sheets are neither made nor deleted.
  void GetSheets(std::vector<VSmartPtr<VBlock>>* out) override;
  VSWDInterfaceContextComponent* GetContext() const { return context_.Get(); }

 private:
  VSmartPtr<VSWDInterfaceContextComponent> context_;
};

// The sheet a placeholder data interface hands out (kind 304): key "0000", named "Sheet1",
// without diagram or objects.
class VDummySheetFunction : public VBlock {
 public:
  static constexpr char kKey[] = "0000";
  VDummySheetFunction() = default;
  int GetKind() const { return 304; }
  QString GetKeyText() const override { return QString::fromLatin1(kKey); }
  QString GetDisplayText() const override { return GetSheetName(); }
  QString GetSheetName() const { return QStringLiteral("Sheet1"); }
  QString GetSheetKey() const { return GetKeyText(); }
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray&) override { return 0; }
  int IsDiagramReadOnly() override { return 1; }
};

class VDummyDataInterfaceContextComponent;

// The placeholder the component type editor gives its interface diagram part while the diagram's
// view shows a table or is closed (kind 505): read-only, with no model object and one empty
// sheet.
class VDummyAppDataInterface : public VIAppDataInterface {
 public:
  static constexpr int kKindCode = 505;
  int GetKindCode() const override { return kKindCode; }
  mr::com::ComPtr<VModelObject> GetSheetBusinessObject() const override { return nullptr; }
  void UpdateFrom(VIAppDataInterface*) override {}
  // A new placeholder sheet on every call.
  void GetSheets(std::vector<VSmartPtr<VBlock>>* out) override;
  bool IsSheetKey(VBlock* sheet, const QString& key) override;
  // A placeholder sheet that no later GetSheets lists; never refused.
  bool CreateSheet(const QString& key, VSmartPtr<VBlock>* out) override;
  bool DeleteSheet(VBlock*) override { return false; }
  // A new placeholder context on every call.
  VSmartPtr<VDummyDataInterfaceContextComponent> GetContextComponent() const;
};
