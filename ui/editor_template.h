#pragma once
// The templates of the design program's editors: each makes the documents of one editor, carries
// the editor's layout list, and finds the open editor of a model object (one editor per object).
#include <QList>
#include <QObject>

#include <functional>

#include "core/object/model_fwd.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/gui/pane_layout.h"

class VEditorDoc;
class VTabEditorFrame;

class VTabEditorDocTemplate : public QObject {
  Q_OBJECT
 public:
  using DocumentFactory = std::function<VEditorDoc*()>;
  // `counted`: the documents count towards the limit of open editors.
  VTabEditorDocTemplate(int resourceId, DocumentFactory factory, const QList<VLayoutEntry>& layout, bool counted);
  ~VTabEditorDocTemplate() override;

  int GetTabCount() const { return layout_.GetTabCount(); }
  int GetTabCaptionId(int index) const { return layout_.GetTabCaptionId(index); }
  QString GetPaneLayout(int captionId, const QString& path) const { return layout_.GetPaneLayout(captionId, path); }
  const VViewClass* GetPaneViewClass(int captionId, const QString& path) const {
    return layout_.GetPaneViewClass(captionId, path);
  }
  int GetPaneCount(int captionId, const QString& path) const { return layout_.GetPaneCount(captionId, path); }

  bool IsHidden() const { return hidden_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool IsCounted() const { return counted_; }
  int GetResourceId() const { return resourceId_; }

  // The editor document of the object: the open one (its frame activated) or a new one; null for
  // a null object or when the editor cannot be built.
  VEditorDoc* OpenEditorFor(const mr::com::ComPtr<VModelObject>& object);
  // Editors never open files: a path gives null. Without one the first document is activated,
  // or a new one without object opened.
  VEditorDoc* OpenDocumentFile(const QString& path);
  const QList<VEditorDoc*>& Documents() const { return documents_; }
  // Takes a document made beside an open one (its copy) into the list; it has no frame.
  void AddDocument(VEditorDoc* doc);
  // Closes the document's editor when its frame may close; true when it closed.
  bool CloseDocument(VEditorDoc* doc);

 signals:
  // A new editor frame to be shown (not sent for hidden templates).
  void editorOpened(VTabEditorFrame* frame);
  // An existing editor frame to be brought to the front.
  void editorActivated(VTabEditorFrame* frame);

 private:
  VEditorDoc* OpenNew();
  int resourceId_;
  DocumentFactory factory_;
  VPaneLayoutList layout_;
  bool counted_;
  bool hidden_ = false;
  mr::com::ComPtr<VModelObject> pending_;
  QList<VEditorDoc*> documents_;
};

// The seven editor templates of the design program, in registration order.
enum class VEditorTemplateId {
  kComponentType,
  kComponentInterfaceGraphic,
  kBlueprintMapping,
  kEcuSoftwareDesign,
  kEcuDataMapping,
  kEcuEndToEnd,
  kDataExchangeAnalysis,
};
VTabEditorDocTemplate* GetEditorTemplate(VEditorTemplateId id);
// Destroys the templates and their editors (at program end, and between tests).
void DestroyEditorTemplates();

// At most this many editors of the counted templates are open at a time.
inline constexpr int kMaxOpenEditors = 20;
int CountOpenEditors();
// False (after telling the user) when the limit is reached.
bool CheckEditorLimit();
