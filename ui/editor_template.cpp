/*
 * Makes, finds and closes the documents of the editors and keeps the one set of templates that
 * describes them. Opening for an object goes from a lookup by identity text to OpenNew, which
 * makes the document, then its frame, and lists the document once the frame has its client area. A
 * template owns the documents in its list and deletes their frames along with them. The set is
 * built at the first GetEditorTemplate and torn down by DestroyEditorTemplates; a state flag keeps
 * calls made during the teardown from building it again.
 */
#include "ui/editor_template.h"

#include <array>
#include <memory>
#include <utility>

#include "core/object/workspace_access.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_views.h"
#include "ui/ui_strings.h"
#include "util/message_box_runner.h"

using mr::com::ComPtr;

VTabEditorDocTemplate::VTabEditorDocTemplate(int resourceId, DocumentFactory factory, const QList<VLayoutEntry>& layout,
                                             bool counted)
    : resourceId_(resourceId), factory_(std::move(factory)), layout_(layout), counted_(counted) {}

VTabEditorDocTemplate::~VTabEditorDocTemplate() {
  // The list is emptied before the first delete, so whatever a dying editor asks of this template
  // meets no half-deleted documents. A frame goes before its document because it holds a plain
  // pointer to it.
  const QList<VEditorDoc*> docs = std::exchange(documents_, {});
  for (VEditorDoc* d : docs) {
    delete d->GetFrame();
    delete d;
  }
}

VEditorDoc* VTabEditorDocTemplate::OpenNew() {
  std::unique_ptr<VEditorDoc> doc(factory_());
  if (!doc) {
    ShowErrorText(QStringLiteral("Failed to create empty document."));
    return nullptr;
  }
  doc->template_ = this;
  doc->SetBusinessObject(pending_);
  doc->OnNewDocument();
  // Declared after the document, so when the client area cannot be built the frame is destroyed
  // first and the document it points at second. Nothing is listed by then.
  auto frame = std::make_unique<VTabEditorFrame>(doc.get());
  if (!frame->OnCreateClient()) return nullptr;
  VEditorDoc* raw = doc.release();
  // Listed before the signal goes out, so a slot that counts or looks up editors already finds
  // this one.
  documents_.append(raw);
  VTabEditorFrame* f = frame.release();
  if (!hidden_) emit editorOpened(f);
  return raw;
}

VEditorDoc* VTabEditorDocTemplate::OpenEditorFor(const ComPtr<VModelObject>& object) {
  if (!object) return nullptr;
  pending_ = object;
  const QString key = GetObjectIdentityText(object.Get());
  for (VEditorDoc* d : documents_)
    if (d->IsEditorForKey(key)) {
      if (d->GetFrame()) emit editorActivated(d->GetFrame());
      return d;
    }
  VEditorDoc* doc = OpenNew();
  pending_ = nullptr;
  return doc;
}

VEditorDoc* VTabEditorDocTemplate::OpenDocumentFile(const QString& path) {
  if (!path.isEmpty()) return nullptr;
  if (!documents_.isEmpty()) {
    if (documents_.front()->GetFrame()) emit editorActivated(documents_.front()->GetFrame());
    return documents_.front();
  }
  return OpenNew();
}

void VTabEditorDocTemplate::AddDocument(VEditorDoc* doc) {
  if (!doc || documents_.contains(doc)) return;
  doc->template_ = this;
  documents_.append(doc);
}

bool VTabEditorDocTemplate::CloseDocument(VEditorDoc* doc) {
  if (!documents_.contains(doc) || !doc->CanCloseFrame()) return false;
  // The document hears of its closing while it is still listed and its frame still exists. The
  // frame is then deleted ahead of the document it points at.
  doc->OnCloseDocument();
  documents_.removeOne(doc);
  delete doc->GetFrame();
  delete doc;
  return true;
}

namespace {

using namespace layout_code;
// The blueprint mapping document shows one layout, like every editor.
class VSingleLayoutDoc : public VEditorDoc {
 public:
  int GetTabCount() override { return 0; }
};

using VTemplates = std::array<std::unique_ptr<VTabEditorDocTemplate>, 7>;

VTemplates& Templates() {
  static VTemplates templates;
  return templates;
}

// Whether the templates exist is its own flag, not "the first one is set": a template's
// closing documents ask for the templates again while they are torn down, and must not make
// a fresh set (which left a half set behind for the next workspace).
enum class VTemplatesState { kNone, kMade, kDestroying };
VTemplatesState& TemplatesState() {
  static VTemplatesState state = VTemplatesState::kNone;
  return state;
}

// Gives the registry entry of a class name, made on the spot if there is none yet. The entry lasts
// as long as the program, so a layout can keep the pointer, and a factory registered later still
// takes effect.
const VViewClass* V(const char* name) { return GetViewClassForLayout(QString::fromLatin1(name)); }

// Positions must follow VEditorTemplateId, because GetEditorTemplate uses the enum value as the
// index: kEcuDataMapping is 4 and finds t[4]. In a list, a tab is its panes, an end code and then
// its caption id; kEndTab means another tab follows, kEndList ends the last one. So t[0] has two
// tabs, kTabInterfaces and kTabStructure.
void MakeTemplates(VTemplates& t) {
  auto ct = [] { return static_cast<VEditorDoc*>(new VComponentTypeEditorDoc); };
  auto ecu = [] { return static_cast<VEditorDoc*>(new VECUProjectEditorDoc); };
  auto plain = [] { return static_cast<VEditorDoc*>(new VSingleLayoutDoc); };
  auto analysis = [] { return static_cast<VEditorDoc*>(new VDataExchangeAnalysisEditorDoc); };
  t[0] = std::make_unique<VTabEditorDocTemplate>(
      3033, ct,
      QList<VLayoutEntry>{kOpenVertical, V("VCTEInterfaceView"), V("VCTEInterfaceGraphicView"), kCloseAlt, kEndTab,
                          ui_string::kTabInterfaces, kOpenVertical, V("VCTEStructureExplorerView"), V("VNoCtxEditorView"),
                          kCloseAlt, kEndList, ui_string::kTabStructure},
      true);
  t[1] = std::make_unique<VTabEditorDocTemplate>(
      3033, ct, QList<VLayoutEntry>{V("VCTEInterfaceGraphicView"), kEndList, ui_string::kTabInterfaces}, false);
  // Hidden and uncounted: opening one of these sends no editorOpened and takes no place under the
  // editor limit.
  t[1]->SetHidden(true);
  t[2] = std::make_unique<VTabEditorDocTemplate>(
      3033, plain, QList<VLayoutEntry>{V("VBlueprintMappingView"), kEndList, ui_string::kTabBlueprintMappings}, true);
  t[3] = std::make_unique<VTabEditorDocTemplate>(
      3033, ecu,
      QList<VLayoutEntry>{kOpenVertical, V("VECUStructureDesignExplorerView"), V("VNoCtxEditorView"), kCloseAlt, kEndList,
                          ui_string::kTabSoftwareDesign},
      true);
  t[4] = std::make_unique<VTabEditorDocTemplate>(
      3033, ecu, QList<VLayoutEntry>{V("VECUDataMappingView"), kEndList, ui_string::kTabDataMapping}, true);
  t[5] = std::make_unique<VTabEditorDocTemplate>(
      3033, ecu, QList<VLayoutEntry>{V("VECUE2EProtectionView"), kEndList, ui_string::kTabEndToEnd}, true);
  t[6] = std::make_unique<VTabEditorDocTemplate>(
      3028, analysis,
      QList<VLayoutEntry>{kOpenVertical, V("VAFDataExchangeArea1View"), kOpenHorizontal, V("VAFDataExchangeArea2View"),
                          kOpenHorizontal, V("VAFDataExchangeArea3View"), V("VAFDataExchangeArea4View"), kClose, kClose,
                          kCloseAlt, kEndList, ui_string::kTabDataExchange},
      true);
}

}  // namespace

VTabEditorDocTemplate* GetEditorTemplate(VEditorTemplateId id) {
  VTemplates& t = Templates();
  if (TemplatesState() == VTemplatesState::kNone) {
    // Set before the building starts, so a nested call cannot start a second set.
    TemplatesState() = VTemplatesState::kMade;
    MakeTemplates(t);
    // The workspace asks the open editors whether they hold edits its save must write.
    SetUnsavedEditorEditsQuery([] {
      for (auto& tmpl : Templates())
        if (tmpl)
          for (VEditorDoc* doc : tmpl->Documents())
            if (doc && doc->IsModified()) return true;
      return false;
    });
  }
  // Can be null during the teardown: reset clears the slot before it deletes the template, so a
  // closing document that asks for its own template here gets null.
  return t[static_cast<size_t>(id)].get();
}

void DestroyEditorTemplates() {
  if (TemplatesState() != VTemplatesState::kMade) return;
  TemplatesState() = VTemplatesState::kDestroying;
  // Withdrawn first, so the workspace cannot walk the documents while they are being deleted.
  SetUnsavedEditorEditsQuery({});
  for (auto& t : Templates()) t.reset();
  TemplatesState() = VTemplatesState::kNone;
}

// Counts documents, not frames, so those taken in by AddDocument count too. Before the templates
// exist the result is 0, and asking does not make them.
int CountOpenEditors() {
  int n = 0;
  for (auto& t : Templates())
    if (t && t->IsCounted()) n += static_cast<int>(t->Documents().size());
  return n;
}

// With 19 counted documents one more is allowed; with 20 the message appears. The opening methods
// above do not ask this, so it is up to their caller to do so first.
bool CheckEditorLimit() {
  if (CountOpenEditors() < kMaxOpenEditors) return true;
  ShowErrorMessage(ui_string::kEditorLimit, {kMaxOpenEditors});
  return false;
}
