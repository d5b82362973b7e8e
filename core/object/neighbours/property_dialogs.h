#pragma once
// The property dialog framework as this layer uses it: dialog configurations and the sheet that
// loads, shows and stores an element.
#include <QString>

#include "core/object/data_item.h"
#include "core/object/neighbours/window_foundation.h"

class VDialogConfig : public VIRefCount {
 public:
  VDialogConfig() = default;
  VDialogConfig(const VDialogConfig&) = default;
  virtual VSmartPtr<VDialogConfig> Clone() const { return nullptr; }

  void SetObject(const VSmartPtr<VDataItem>& object) { object_ = object; }
  VSmartPtr<VDataItem> GetObject() const { return object_; }
  void SetEditable(bool editable) { editable_ = editable; }
  bool IsEditable() const { return editable_; }
  int GetElementTypeCode() const { return elementType_; }
  void SetElementTypeCode(int code) { elementType_ = code; }
  void SetSelection(const VDataItemSet& selection, bool selectionFlag) {
    selection_ = selection;
    selectionFlag_ = selectionFlag;
  }
  // True unless the selection flag is set while the selection does not hold exactly one element.
  bool IsPermitted() const { return !selectionFlag_ || selection_.size() == 1; }
  void SetDlgConfigMode(int mode) { mode_ = mode; }
  int GetDlgConfigMode() const { return mode_; }
  virtual QString ClassName() const { return QStringLiteral("VDialogConfig"); }

 private:
  VSmartPtr<VDataItem> object_;
  VSmartPtr<VDataItem> owner_;
  VSmartPtr<VDataItem> package_;
  int elementType_ = -1;
  QString proposedName_;
  VDataItemSet selection_;
  bool selectionFlag_ = false;
  bool editable_ = true;
  int mode_ = 0;
};

#define MR_DIALOG_CONFIG(Name)                                                  \
  class Name : public VDialogConfig {                                           \
   public:                                                                      \
    VSmartPtr<VDialogConfig> Clone() const override { return new Name(*this); } \
    QString ClassName() const override { return QStringLiteral(#Name); }        \
  };
MR_DIALOG_CONFIG(VDataTypeDlgConfig)
MR_DIALOG_CONFIG(VPortInterfaceDlgConfig)
MR_DIALOG_CONFIG(VComponentTypeDlgConfig)
MR_DIALOG_CONFIG(VPortPrototypeDlgConfig)
MR_DIALOG_CONFIG(VECUProjectDlgConfig)
MR_DIALOG_CONFIG(VModeDeclarationGroupDlgConfig)
MR_DIALOG_CONFIG(VBlueprintDlgConfig)
#undef MR_DIALOG_CONFIG

// A property sheet over a configuration. DoModal runs through the modal runner with the sheet's
// class name and what it was opened for.
class VMerovanDataPropSheet {
 public:
  VMerovanDataPropSheet(QString name, const VSmartPtr<VDialogConfig>& config, VWindowHandle parent = nullptr)
      : name_(std::move(name)), config_(config), parent_(parent) {}
  virtual ~VMerovanDataPropSheet() = default;
  int DoModal();
  void SetStartPage(int page) { startPage_ = page; }
  int GetStartPage() const { return startPage_; }

 protected:
  QStringList details_;

 private:
  QString name_;
  VSmartPtr<VDialogConfig> config_;
  VWindowHandle parent_;
  int startPage_ = 0;
};

#define MR_PROP_SHEET(Name)                                                                   \
  class Name : public VMerovanDataPropSheet {                                                 \
   public:                                                                                    \
    explicit Name(const VSmartPtr<VDialogConfig>& config, VWindowHandle parent = nullptr)     \
        : VMerovanDataPropSheet(QStringLiteral(#Name), config, parent) {}                     \
  };
