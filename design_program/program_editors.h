#pragma once
// Opens the editors of library elements in the main window's editor area: one editor per
// element (opening it again brings it to the front), tabs that follow their editor's title and
// close through the editor's document, and every editor closed before the workspace closes. The
// editor in front is the active one: its frame content carries the content flag, and the graphic
// parts of its document are the active ones among the editors that show the same diagram.
#include <QObject>
#include <QPointer>

#include "app/application.h"
#include "core/object/notify_manager.h"
#include "ui/editor_doc.h"

class VTabEditorDocTemplate;
class VTabEditorFrame;
class VGraphicController;
namespace mr::intermediate {
class VEditorArea;
}

class VProgramEditors : public QObject, public IEditorHost {
  Q_OBJECT
 public:
  // Lends itself to the application until destroyed; destroy it before the application.
  explicit VProgramEditors(VMerovanPNTApp* app);
  ~VProgramEditors() override;

  bool CanOpenEditor(mr::objsrv::IElement* element) override;
  bool OpenEditor(const mr::com::ComPtr<mr::objsrv::IElement>& element) override;
  bool CloseAllEditors() override;
  bool LeaveAllEditors() override;
  bool CloseEditor(mr::objsrv::IElement* element) override;
  void LockEditors(bool locked) override;
  bool CanEditProperties(mr::objsrv::IElement* element, int nodeValue) override;
  bool EditProperties(const mr::com::ComPtr<mr::objsrv::IElement>& element, int nodeValue) override;
  // The general menus' element commands go to the active editor's frame (its views first).
  bool RunFrameCommand(int frameCommand) override;
  bool QueryFrameCommand(int frameCommand, bool* checked) override;
  // The diagram commands go to the controller of the diagram the editor in front shows.
  bool RunDiagramCommand(int frameCommand) override;
  bool QueryDiagramCommand(int frameCommand, bool* checked, QString* text) override;
  bool CanRunLibraryDialog(int command, mr::objsrv::IElement* element) override;
  bool RunLibraryDialog(int command, const mr::com::ComPtr<mr::objsrv::IElement>& element) override;
  bool OpenEditorOfKind(const mr::com::ComPtr<mr::objsrv::IElement>& element, int editorKind) override;
  bool CloseEditorOfKind(mr::objsrv::IElement* element, int editorKind) override;
  QList<QWidget*> EditorViews(mr::objsrv::IElement* element, int editorKind, const QStringList& viewClasses) override;

 private:
  // Answers the open-in-editor requests of the lists, tables and command items: "Properties..."
  // (16) opens the sheet of the first requested element, "Admin Data..." (14) says why it cannot.
  class OpenRequestListener : public VIListenerImpl {
   public:
    explicit OpenRequestListener(VProgramEditors* owner) : owner_(owner) {}
    void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

   private:
    VProgramEditors* owner_;
  };
  void AnswerOpenRequest(int editorKind, const mr::com::ComPtr<mr::objsrv::IElement>& element);

  VTabEditorFrame* ActiveFrame();
  VGraphicController* ActiveDiagramController();
  VTabEditorDocTemplate* TemplateFor(mr::objsrv::IElement* element);
  // The template of the editor kind for the element (null for a kind it has no editor of).
  VTabEditorDocTemplate* TemplateFor(mr::objsrv::IElement* element, int editorKind);
  void ConnectTemplates();
  mr::intermediate::VEditorArea* Area();
  void Show(VTabEditorFrame* frame);
  void Activate(VTabEditorFrame* frame);
  void MarkActiveEditor();
  void CloseRequested(const QString& key);

  VMerovanPNTApp* app_;
  QPointer<mr::intermediate::VEditorArea> area_;
  // The document of the editor in front, whose graphic parts are the active ones.
  QPointer<VEditorDoc> frontDoc_;
  bool connected_ = false;
  OpenRequestListener openRequests_{this};
};
