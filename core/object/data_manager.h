#pragma once
// The one object through which the program reaches the model of the open workspace: the data
// item factory, look-up by key, creation of elements by kind, read transactions, and the
// drag-and-drop format of the clipboard.
#include <QString>

#include "core/object/data_item.h"
#include "core/object/selection.h"
#include "platform/objsrv/interfaces.h"

class QMimeData;

// Kind-specific arguments of CreateElement: a number (category, interface kind, direction flag,
// kind-specific integer) and an element (the port interface of a port, the type of a component
// prototype).
struct VCreateArguments {
  int number = -1;
  mr::com::IUnknown* element = nullptr;
};

class VDataManager {
 public:
  // Opens the read state for its scope when it finds the model idle; nests without effect.
  class ReadAccess {
   public:
    explicit ReadAccess(mr::com::ComPtr<VModel> model);
    virtual ~ReadAccess();
    ReadAccess(const ReadAccess&) = delete;
    ReadAccess& operator=(const ReadAccess&) = delete;

   private:
    bool opened_ = false;
    mr::com::ComPtr<VModel> model_;
  };

  VDataManager();
  virtual ~VDataManager();
  virtual void Reserved() {}
  virtual void SetModel(mr::com::ComPtr<VModel> model);
  virtual void ClearModel();

  mr::com::ComPtr<VModel> GetModel() const { return model_; }
  // The clipboard format of the program's selections (a MIME type).
  QString GetClipboardFormat() const { return clipboardFormat_; }

  // The data item of the element's kind, or null for a kind the program does not wrap.
  VSmartPtr<VDataItem> CreateTypedDataItem(mr::com::IUnknown* p);
  // An item of one fixed class, whatever the kind.
  template <class T>
  static VSmartPtr<VDataItem> Wrap(mr::com::IUnknown* p) {
    if (!p) return nullptr;
    void* v = nullptr;
    if (SUCCEEDED(p->QueryInterface(VModelReference::kIid, &v)) && v) {
      auto reference = mr::com::ComPtr<VModelReference>::Attach(static_cast<VModelReference*>(v));
      return VSmartPtr<VDataItem>(new T(reference.Get()));
    }
    v = nullptr;
    mr::com::ComPtr<VModelObject> object;
    if (SUCCEEDED(p->QueryInterface(VModelObject::kIid, &v)) && v)
      object = mr::com::ComPtr<VModelObject>::Attach(static_cast<VModelObject*>(v));
    return VSmartPtr<VDataItem>(new T(object.Get()));
  }
  static VSmartPtr<VDataItem> WrapObject(mr::com::IUnknown* p) { return Wrap<VDataItem>(p); }

  VSmartPtr<VDataItem> FindById(int typeId, const QString& key);
  VSmartPtr<VDataItem> CreateElement(int typeId, mr::com::IUnknown* container, const QString& shortName,
                                     const VCreateArguments& arguments = {});
  bool ListComponentPrototypes(VModelCollection* collection, VDataItemSet& set);
  bool ListChildren(VModelCollection* collection, VDataItemSet& set);
  // Every ECU project of the workspace, as ECU project items; false without a workspace. The
  // object server answers with one listing, so the fast flag changes nothing here.
  bool CollectEcuProjects(VDataItemSet& set, bool fast);

  // Clipboard and drag and drop.
  // operation: 0 cut, 1 copy, 2 drag (VDndOperation). The readers answer it as the source flag;
  // a selection without one counts as copied.
  bool WriteDragDropText(int operation, const VSelection& selection);
  bool ReadSelectionFromClipboard(int& sourceFlag, VSelection& selection);
  bool ReadSelectionFromDataObject(int& sourceFlag, VSelection& selection, const QMimeData* data);
  bool IsClipboardForeign();
  bool IsSameSelection(const QString& unused, int expectedFlag, const VSelection& selection);
  // The mime data of a selection, for a drag unless another operation is given.
  QMimeData* MakeMimeData(const VSelection& selection, int operation = 2);
  // Empties the clipboard when it holds this workspace's cut selection (after it was moved, so a
  // second paste moves nothing again).
  void ForgetCutSelection();

 private:
  QString clipboardFormat_;
  mr::com::ComPtr<VModel> model_;
};

VDataManager* GetDataManager();
