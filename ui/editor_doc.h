#pragma once
// Editor documents: each edits one model object (its business object), is known by that
// object's identity key, keeps its title in step with the object and tells the frame which tab
// layout to show.
#include <QObject>
#include <QString>

#include "core/object/data_item.h"
#include "core/object/model_fwd.h"
#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VTabEditorDocTemplate;
class VTabEditorFrame;

// The identity key of a model object; empty for none.
QString GetObjectIdentityText(VModelObject* object);

class VEditorDoc : public QObject, public VIListenerImpl {
  Q_OBJECT
 public:
  VEditorDoc();
  ~VEditorDoc() override;
  int GetPriority() override { return 8; }

  virtual bool IsObjectReadOnly();
  virtual QString GetTitleText() { return {}; }
  virtual bool IsEditorForItem(const VSmartPtr<VDataItem>& item);
  virtual bool IsEditorForKey(const QString& key);
  virtual void SetLocked(bool locked);
  virtual int GetTabCount() { return -1; }
  virtual int GetTabCaptionId(int index) { return -1; }
  virtual int GetTabIndex(int captionId) { return -1; }
  virtual VSmartPtr<VDataItem> GetDataItem();
  virtual mr::com::ComPtr<VModelObject> GetBusinessObject() { return object_; }
  virtual void SetBusinessObject(const mr::com::ComPtr<VModelObject>& object);
  virtual void SetCaptionId(int captionId) { captionId_ = captionId; }
  virtual int GetCaptionId() { return captionId_; }
  bool IsEditable() const { return editable_; }
  void SetEditable(bool editable) { editable_ = editable; }
  virtual int GetFrameIconId() { return 0; }
  int GetEditorKind() const { return editorKind_; }
  const QString& GetIdentityKey() const { return key_; }
  int MinFrameWidth() const { return 300; }
  int MinFrameHeight() const { return 300; }

  // The document part: title, modified flag, saving and closing.
  void SetTitle(const QString& title);
  const QString& GetTitle() const { return title_; }
  virtual bool OnNewDocument();
  virtual bool OnSaveDocument();
  virtual void OnCloseDocument();
  // Asks the window with the focus (or the first above it with the window-base protocol) whether
  // the editor may close, then saves without asking when modified.
  virtual bool CanCloseFrame();
  virtual bool SaveModified();
  virtual bool IsModified() { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }
  bool IsClosing() const { return closing_ != 0; }

  VTabEditorDocTemplate* GetDocTemplate() const { return template_; }
  VTabEditorFrame* GetFrame() const { return frame_; }

  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

 signals:
  void titleChanged(const QString& title);

 protected:
  QString titleSuffix_;
  int editorKind_ = 0;

 private:
  friend class VTabEditorDocTemplate;
  friend class VTabEditorFrame;
  QString key_;
  mr::com::ComPtr<VModelObject> object_;
  int closing_ = 0;
  int captionId_ = 0;
  bool editable_ = true;
  bool modified_ = false;
  QString title_;
  VTabEditorDocTemplate* template_ = nullptr;
  VTabEditorFrame* frame_ = nullptr;
};

// The component type editor: the "Interfaces" layout for atomic components, "Structure" for
// compositions.
class VComponentTypeEditorDoc : public VEditorDoc {
  Q_OBJECT
 public:
  VComponentTypeEditorDoc() { editorKind_ = 6; }
  QString GetTitleText() override;
  int GetTabCount() override { return 0; }
  int GetTabCaptionId(int index) override;
  void SetBusinessObject(const mr::com::ComPtr<VModelObject>& object) override;
  bool IsModified() override;
  int GetFrameIconId() override { return 3266; }
};

// The ECU project editors; the caption id holds the view mode (1, 3, 7, 11).
class VECUProjectEditorDoc : public VEditorDoc {
  Q_OBJECT
 public:
  VECUProjectEditorDoc() { editorKind_ = 0; }
  QString GetTitleText() override;
  int GetTabCount() override { return 0; }
  void SetCaptionId(int captionId) override;
  int GetFrameIconId() override { return 3265; }
};
