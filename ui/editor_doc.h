#pragma once
// Editor documents: each edits one model object (its business object), is known by that
// object's identity key, keeps its title in step with the object and tells the frame which tab
// layout to show.
#include <QObject>
#include <QString>

#include "core/object/data_item.h"
#include "core/object/model_fwd.h"
#include "graphics/diagram/app_data.h"
#include "graphics/diagram/sheet_model.h"
#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VIGraphicDoc;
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
  // The editor frame was activated or deactivated; reference is the graphic part it shows.
  virtual void SetGraphicActive(bool activate, VIGraphicDoc* reference) {}
  // A second document on the same object, added to this document's template; null when the
  // document has none or its kind makes no copies.
  virtual VEditorDoc* CreateCopy() { return nullptr; }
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
  // Releases what the document holds for its views (when it closes).
  virtual void DeleteContents() {}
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

// The document's part for one kind of diagram: the key of the diagram it shows and whether it
// owns the shared sheet model's binding or uses one that another document bound.
class VIGraphicDoc {
 public:
  virtual ~VIGraphicDoc() = default;
  virtual int GetDocType() const = 0;
  virtual void SetModelClass(const QString& modelClass) = 0;
  virtual VSmartPtr<VIAppDataInterface> GetAppData() = 0;
  virtual void SetAppData(const VSmartPtr<VIAppDataInterface>& appData) = 0;
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
  virtual VGraphicSheetModel* GetModel() = 0;
  virtual VSmartPtr<VIGraphicComponent> FindComponent(const QString& name) = 0;
  virtual VSmartPtr<VIGraphicComponent> FindComponentOnSheet(const QString& name) = 0;
  virtual void ReleaseModel() = 0;
  virtual void Refresh(bool force) = 0;
  virtual int Save(bool closing) = 0;
  virtual void NotifyViews() = 0;
  virtual bool IsSameGraphic(const VIGraphicDoc* other) const = 0;
  virtual bool IsShared() const = 0;
  virtual const QString& GetObjectKey() const = 0;
};
// The three kinds of diagram: component port diagrams, component structure diagrams and ECU
// structure diagrams.
struct VICTEInterfaceGraphicDoc : VIGraphicDoc {
  static constexpr int kDocType = 1;
};
struct VICTEStructureGraphicDoc : VIGraphicDoc {
  static constexpr int kDocType = 2;
};
struct VIECUStructureGraphicDoc : VIGraphicDoc {
  static constexpr int kDocType = 3;
};

template <class Kind>
class VGraphicDocImpl : public Kind {
 public:
  ~VGraphicDocImpl() override;
  int GetDocType() const override { return Kind::kDocType; }
  // Only the owner of the binding sets the model class.
  void SetModelClass(const QString& modelClass) override;
  VSmartPtr<VIAppDataInterface> GetAppData() override;
  // Binds the part to the diagram of the application-data object (the placeholder binds it to
  // the doc type's own entry): it owns the sheet model's binding when it is the first to show
  // that diagram, else it shares the model.
  void SetAppData(const VSmartPtr<VIAppDataInterface>& appData) override;
  void SetActive(bool active) override { active_ = active; }
  bool IsActive() const override { return active_; }
  VGraphicSheetModel* GetModel() override;
  // The component of that name on the diagram, else the one that stands for the sheet of that
  // name; null without model.
  VSmartPtr<VIGraphicComponent> FindComponent(const QString& name) override;
  // The component of the sheet object of that name, when that object is a sheet; when the
  // sheet's key has no component either, its own sheet object is followed, each name once (a
  // circle of sheets ends with null).
  VSmartPtr<VIGraphicComponent> FindComponentOnSheet(const QString& name) override;
  // Resets the model's graphic components when this is the entry's one other user.
  void ReleaseModel() override;
  void Refresh(bool force) override;
  int Save(bool closing) override;
  void NotifyViews() override;
  // Not virtual: the documents' own IsModified must not take its place.
  bool IsModified();
  bool IsSameGraphic(const VIGraphicDoc* other) const override;
  bool IsShared() const override;
  const QString& GetObjectKey() const override { return key_; }
  bool IsOwner() const { return !shared_; }

 private:
  QString key_;
  bool shared_ = false;
  bool active_ = false;
};

// Activates the document's part of the kind (the other parts showing the same graphic become
// inactive) or deactivates it (handing the active state to the parts that share its graphic).
void SetInterfaceGraphicActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference);
void SetStructureGraphicActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference);
void SetECUStructureGraphicActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference);
// An editor comes to the front (activate) or leaves it for another one (`other`, null when no
// editor takes its place): each of the document's graphic parts is activated or deactivated
// against the other document's part of the same kind.
void SetEditorGraphicsActive(VEditorDoc* doc, bool activate, VEditorDoc* other);

// The aspects of an editor whose views work on model objects that the document holds for them,
// by the aspect's kind.
struct VIAtomicEditorDoc {
  static constexpr int kKind = 6;
};
struct VIImplementationEditorDoc {
  static constexpr int kKind = 4;
};
struct VIStructureViewEditorDoc {
  static constexpr int kKind = 7;
};
struct VIECUConfigImplEditorDoc {
  static constexpr int kKind = 5;
};

// The objects of one aspect: a primary model object, a secondary object of any interface, and
// whether the aspect is enabled. A view reaches its aspect by casting the document to
// VBOItemEditorDocImpl<its aspect>.
template <class Aspect>
class VBOItemEditorDocImpl : public Aspect {
 public:
  virtual ~VBOItemEditorDocImpl() = default;
  virtual int GetKind() const { return Aspect::kKind; }
  virtual mr::com::ComPtr<VModelObject> GetPrimary() const { return primary_; }
  virtual void SetPrimary(const mr::com::ComPtr<VModelObject>& object) {
    if (object.Get() != primary_.Get()) primary_ = object;
  }
  virtual mr::com::ComPtr<mr::com::IUnknown> GetSecondary() const { return secondary_; }
  virtual void SetSecondary(const mr::com::ComPtr<mr::com::IUnknown>& object) {
    if (object.Get() != secondary_.Get()) secondary_ = object;
  }
  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }

 private:
  mr::com::ComPtr<VModelObject> primary_;
  mr::com::ComPtr<mr::com::IUnknown> secondary_;
  bool enabled_ = true;
};

// An editor document with diagram parts of the kinds, in their order: the parts are released
// with its contents and saved before it, its modified state includes theirs, and they are
// activated together. Defined for the kind lists of the documents below.
template <class... Kinds>
class VDiagramPartsEditorDoc : public VEditorDoc, public VGraphicDocImpl<Kinds>... {
 public:
  bool IsModified() override;
  void DeleteContents() override;
  bool OnSaveDocument() override;
  void SetGraphicActive(bool activate, VIGraphicDoc* reference) override;

 protected:
  // Every part has its doc type's entry before a view brings the real diagram.
  void PrepareDiagrams();
};
extern template class VDiagramPartsEditorDoc<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc>;
extern template class VDiagramPartsEditorDoc<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc,
                                             VIECUStructureGraphicDoc>;

// The component type editor: the "Interfaces" layout for atomic components, "Structure" for
// compositions.
class VComponentTypeEditorDoc : public VDiagramPartsEditorDoc<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc>,
                                public VBOItemEditorDocImpl<VIAtomicEditorDoc>,
                                public VBOItemEditorDocImpl<VIImplementationEditorDoc>,
                                public VBOItemEditorDocImpl<VIStructureViewEditorDoc> {
  Q_OBJECT
 public:
  VComponentTypeEditorDoc() { editorKind_ = 6; }
  VEditorDoc* CreateCopy() override;
  QString GetTitleText() override;
  int GetTabCount() override { return 0; }
  int GetTabCaptionId(int index) override;
  void SetBusinessObject(const mr::com::ComPtr<VModelObject>& object) override;
  // Only while it shows a component type.
  bool IsModified() override;
  int GetFrameIconId() override { return 3266; }
};

// The title of an ECU project's editors: "ECU Project <name>", " (read-only)" for a read-only
// project, then " - " and the editor's mode caption when it has one; empty for another element.
QString GetEcuProjectEditorTitle(VEditorDoc& doc, const QString& modeCaption);

// The data exchange analysis of an ECU project: one layout, titled as the project's editors are;
// its caption id is the analysis mode (11) once its template's caption named it.
class VDataExchangeAnalysisEditorDoc : public VEditorDoc {
  Q_OBJECT
 public:
  int GetTabCount() override { return 0; }
  QString GetTitleText() override { return GetEcuProjectEditorTitle(*this, titleSuffix_); }
  void SetCaptionId(int captionId) override;
};

// The ECU project editors; the caption id holds the view mode (1, 3, 7, 11).
class VECUProjectEditorDoc
    : public VDiagramPartsEditorDoc<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc, VIECUStructureGraphicDoc>,
      public VBOItemEditorDocImpl<VIAtomicEditorDoc>,
      public VBOItemEditorDocImpl<VIStructureViewEditorDoc>,
      public VBOItemEditorDocImpl<VIECUConfigImplEditorDoc> {
  Q_OBJECT
 public:
  VECUProjectEditorDoc() { editorKind_ = 0; }
  VEditorDoc* CreateCopy() override;
  QString GetTitleText() override;
  int GetTabCount() override { return 0; }
  void SetCaptionId(int captionId) override;
  void SetBusinessObject(const mr::com::ComPtr<VModelObject>& object) override;
  int GetFrameIconId() override { return 3265; }
};
