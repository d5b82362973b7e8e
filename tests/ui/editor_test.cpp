#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <map>
#include <vector>

#include "model_nodes.h"
#include "platform/gui/splitter_wnd.h"
#include "tests/util/scripted_runner.h"
#include "graphics/diagram/sheet_model_registry.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"
#include "ui/editor_views.h"
#include "tests/platform/gui/gui_test_app.h"

namespace {

// Components as another tool writes them: atomic ones and a composition in nested packages.
ComPtr<mr::objsrv::Model> LoadComponents(int atomicCount) {
  QByteArray elements;
  for (int i = 0; i < atomicCount; ++i)
    elements += "<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc" + QByteArray::number(i) +
                "</SHORT-NAME></APPLICATION-SW-COMPONENT-TYPE>";
  ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
  m->AddDocument("c.arxml", TreeFromPackages("<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>" + elements +
                                             "<COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME>"
                                             "</COMPOSITION-SW-COMPONENT-TYPE></ELEMENTS></AR-PACKAGE>"));
  return m;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiTestApp(); }
  void TearDown() override { DestroyEditorTemplates(); }
  ComPtr<IElement> Find(const QString& path) {
    ComPtr<IElement> e;
    model_->FindByPath(path, &e);
    return e;
  }
  VTabEditorDocTemplate* Ct() { return GetEditorTemplate(VEditorTemplateId::kComponentType); }
  ComPtr<mr::objsrv::Model> model_ = LoadComponents(21);
};

TEST_F(EditorTest, AtomicComponentOpensTheInterfacesLayoutOnce) {
  QSignalSpy opened(Ct(), &VTabEditorDocTemplate::editorOpened);
  QSignalSpy activated(Ct(), &VTabEditorDocTemplate::editorActivated);
  VEditorDoc* doc = Ct()->OpenEditorFor(Find("/Swcs/Swc0"));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(opened.count(), 1);
  VTabEditorFrame* frame = doc->GetFrame();
  EXPECT_EQ(frame->windowTitle(), "Component Type Swc0");
  EXPECT_EQ(doc->GetCaptionId(), 0);  // the document chose the tab itself
  ASSERT_NE(frame->GetFrameContent(), nullptr);
  EXPECT_EQ(frame->GetAppTabWnd(), nullptr);
  auto* root = qobject_cast<VSplitterWndEx*>(frame->GetFrameContent()->LayoutRoot());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->orientation(), Qt::Horizontal);
  ASSERT_EQ(root->count(), 2);
  EXPECT_EQ(root->widget(0)->objectName(), "VCTEInterfaceView");
  EXPECT_EQ(root->widget(1)->objectName(), "VCTEInterfaceGraphicView");
  auto* view = dynamic_cast<VEditorView*>(root->widget(0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), doc);
  EXPECT_TRUE(view->IsInitialised());
  // The same object again: the same document, its frame activated.
  EXPECT_EQ(Ct()->OpenEditorFor(Find("/Swcs/Swc0")), doc);
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(activated.count(), 1);
  EXPECT_EQ(Ct()->OpenEditorFor(nullptr), nullptr);
  EXPECT_EQ(Ct()->OpenDocumentFile("/tmp/x.arxml"), nullptr);
}

TEST_F(EditorTest, CompositionOpensTheStructureLayout) {
  VEditorDoc* doc = Ct()->OpenEditorFor(Find("/Swcs/Top"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetFrame()->windowTitle(), "Component Type Top - Software Design");
  auto* root = qobject_cast<VSplitterWndEx*>(doc->GetFrame()->GetFrameContent()->LayoutRoot());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->widget(0)->objectName(), "VCTEStructureExplorerView");
  EXPECT_NE(qobject_cast<VNoCtxEditorView*>(root->widget(1)), nullptr);
  EXPECT_EQ(doc->GetFrame()->GetFrameContent()->BuiltCaptionId(), 6134);
}

TEST_F(EditorTest, EditorLimitCountsTheVisibleTemplatesOnly) {
  ScriptedRunner runner;
  VTabEditorDocTemplate* hidden = GetEditorTemplate(VEditorTemplateId::kComponentInterfaceGraphic);
  ASSERT_NE(hidden->OpenEditorFor(Find("/Swcs/Swc0")), nullptr);
  for (int i = 0; i < kMaxOpenEditors; ++i) {
    ASSERT_TRUE(CheckEditorLimit()) << i;
    ASSERT_NE(Ct()->OpenEditorFor(Find(QStringLiteral("/Swcs/Swc%1").arg(i))), nullptr);
  }
  EXPECT_EQ(CountOpenEditors(), kMaxOpenEditors);
  EXPECT_TRUE(runner.boxes.empty());
  EXPECT_FALSE(CheckEditorLimit());
  ASSERT_EQ(runner.boxes.size(), 1u);
  EXPECT_EQ(runner.boxes[0].text,
            "Maximum(20) editor count  has been reached. Please close an editor to start editing a new item.");
  // Closing one makes room again.
  ASSERT_TRUE(Ct()->CloseDocument(Ct()->Documents().front()));
  EXPECT_TRUE(CheckEditorLimit());
}

TEST_F(EditorTest, DocumentKeysAndEcuModes) {
  VEditorDoc* doc = Ct()->OpenEditorFor(Find("/Swcs/Swc1"));
  ASSERT_NE(doc, nullptr);
  const QString key = KeyOf(Find("/Swcs/Swc1").Get());
  EXPECT_TRUE(doc->IsEditorForKey(key));
  EXPECT_FALSE(doc->IsEditorForKey(QString()));
  // A cleared object keeps the key for save messages, but no longer matches.
  doc->SetBusinessObject(nullptr);
  EXPECT_EQ(doc->GetIdentityKey(), key);
  EXPECT_FALSE(doc->IsEditorForKey(key));

  VECUProjectEditorDoc ecu;
  ecu.SetCaptionId(6133);
  EXPECT_EQ(ecu.GetCaptionId(), 0);
  ecu.SetCaptionId(16187);
  EXPECT_EQ(ecu.GetCaptionId(), 3);
}

TEST_F(EditorTest, AspectObjectsAndCopiesOfADocument) {
  using Atomic = VBOItemEditorDocImpl<VIAtomicEditorDoc>;
  using Implementation = VBOItemEditorDocImpl<VIImplementationEditorDoc>;
  using Structure = VBOItemEditorDocImpl<VIStructureViewEditorDoc>;
  using EcuConfig = VBOItemEditorDocImpl<VIECUConfigImplEditorDoc>;
  const ComPtr<IElement> swc = Find("/Swcs/Swc2");
  VEditorDoc* doc = Ct()->OpenEditorFor(swc);
  ASSERT_NE(doc, nullptr);
  auto* atomic = dynamic_cast<Atomic*>(doc);
  auto* implementation = dynamic_cast<Implementation*>(doc);
  auto* structure = dynamic_cast<Structure*>(doc);
  ASSERT_TRUE(atomic && implementation && structure);
  EXPECT_EQ(dynamic_cast<EcuConfig*>(doc), nullptr);
  EXPECT_EQ(atomic->GetKind(), 6);
  EXPECT_EQ(implementation->GetKind(), 4);
  EXPECT_EQ(structure->GetKind(), 7);
  // The component type is the object of its atomic and implementation aspects.
  EXPECT_EQ(atomic->GetPrimary().Get(), swc.Get());
  EXPECT_EQ(implementation->GetPrimary().Get(), swc.Get());
  EXPECT_FALSE(structure->GetPrimary());
  EXPECT_TRUE(structure->IsEnabled());
  structure->SetPrimary(Find("/Swcs/Top"));
  structure->SetEnabled(false);
  EXPECT_FALSE(structure->IsEnabled());

  // A copy edits the same object beside it, in the same template, with the aspects' objects.
  VEditorDoc* copy = doc->CreateCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, doc);
  EXPECT_EQ(Ct()->Documents().size(), 2);
  EXPECT_EQ(copy->GetDocTemplate(), Ct());
  EXPECT_EQ(copy->GetTitle(), "Component Type Swc2");
  EXPECT_EQ(copy->GetBusinessObject().Get(), swc.Get());
  EXPECT_TRUE(copy->IsEditorForKey(KeyOf(swc.Get())));
  EXPECT_EQ(dynamic_cast<Atomic*>(copy)->GetPrimary().Get(), swc.Get());
  EXPECT_EQ(dynamic_cast<Implementation*>(copy)->GetPrimary().Get(), swc.Get());
  EXPECT_FALSE(dynamic_cast<Structure*>(copy)->GetPrimary());
  // Opening the object again finds the first document.
  EXPECT_EQ(Ct()->OpenEditorFor(swc), doc);

  // An ECU project document has its own three aspects; without a template it makes no copy.
  VECUProjectEditorDoc ecu;
  EXPECT_EQ(dynamic_cast<Implementation*>(static_cast<VEditorDoc*>(&ecu)), nullptr);
  EXPECT_EQ(static_cast<EcuConfig&>(ecu).GetKind(), 5);
  EXPECT_EQ(static_cast<Structure&>(ecu).GetKind(), 7);
  EXPECT_EQ(ecu.CreateCopy(), nullptr);
}

// A diagram sheet kept in memory: its stream and the number of reads and writes.
class MemorySheet : public VBlock {
 public:
  explicit MemorySheet(QString k) : key(std::move(k)) {}
  QString GetKeyText() const override { return key; }
  QString GetDisplayText() const override { return key; }
  int ReadDiagramStream(QByteArray* out) override {
    ++reads;
    *out = bytes;
    return bytes.isEmpty() ? 0 : 1;
  }
  int WriteDiagramStream(const QByteArray& b) override {
    ++writes;
    bytes = b;
    return 1;
  }
  int IsDiagramReadOnly() override { return 0; }
  QString key;
  QByteArray bytes;
  int reads = 0, writes = 0;
};

// An object of a diagram's application data: a sheet of the key, or another object.
class SheetObject : public VISheetObject {
 public:
  SheetObject(bool s, QString k) : sheet(s), key(std::move(k)) {}
  bool IsSheet() const override { return sheet; }
  QString GetKey() const override { return key; }
  bool sheet;
  QString key;
};

// The application data of a diagram whose sheet shows a model object: one sheet in memory, and
// a record of what the sheet model asks.
class SheetAppData : public VIAppDataInterface {
 public:
  explicit SheetAppData(ComPtr<IElement> o) : object(std::move(o)), sheet(new MemorySheet(QStringLiteral("0"))) {}
  int GetKindCode() const override { return 1501; }
  ComPtr<VModelObject> GetSheetBusinessObject() const override { return object; }
  void UpdateFrom(VIAppDataInterface*) override { ++updates; }
  void GetSheets(std::vector<VSmartPtr<VBlock>>* out) override { out->push_back(VSmartPtr<VBlock>(sheet.Get())); }
  bool IsSheetKey(VBlock* s, const QString& key) override { return s && s->GetKeyText() == key; }
  void NormaliseChange(int* kind, QString*, QString*) override { changes << *kind; }
  void StoreData(int) override { ++stores; }
  VSmartPtr<VISheetObject> FindSheetObject(const QString& name) override {
    const auto it = sheetObjects.find(name);
    return it == sheetObjects.end() ? nullptr : it->second;
  }
  ComPtr<IElement> object;
  VSmartPtr<MemorySheet> sheet;
  std::map<QString, VSmartPtr<VISheetObject>> sheetObjects;
  int updates = 0, stores = 0;
  QList<int> changes;
};

class GraphicDocTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Registry().ClearCache();
  }
  void TearDown() override {
    EditorTest::TearDown();
    Registry().ClearCache();
  }
  static VGraphicSheetModelRegistry& Registry() { return VGraphicSheetModelRegistry::Instance(); }
  static VGraphicSheetModel* Model(VIGraphicDoc* part) { return part->GetModel(); }
  // The diagram of the part's first sheet.
  static VGraphicModel* Diagram(VIGraphicDoc* part) {
    VGraphicSheetModel* m = part->GetModel();
    return m && !m->Models().empty() ? dynamic_cast<VGraphicModel*>(m->Models().front()) : nullptr;
  }
};

using InterfacePart = VGraphicDocImpl<VICTEInterfaceGraphicDoc>;
using StructurePart = VGraphicDocImpl<VICTEStructureGraphicDoc>;

TEST_F(GraphicDocTest, PartsOwnOrShareTheSheetModelOfTheirDiagram) {
  const ComPtr<IElement> swc = Find("/Swcs/Swc3");
  VEditorDoc* doc = Ct()->OpenEditorFor(swc);
  ASSERT_NE(doc, nullptr);
  auto* part = dynamic_cast<InterfacePart*>(doc);
  ASSERT_NE(part, nullptr);
  // Before a view brings its diagram the part holds its doc type's own entry.
  EXPECT_EQ(part->GetObjectKey(), "docType_CTEInterfaceGraphicDoc");
  EXPECT_TRUE(part->IsOwner());
  ASSERT_NE(Model(part), nullptr);
  EXPECT_EQ(Model(part)->GetModelClass(), "VGraphicModel");
  EXPECT_EQ(dynamic_cast<StructurePart*>(doc)->GetObjectKey(), "docType_CTEStructureGraphicDoc");
  EXPECT_EQ(Registry().GetUseCount(1, "docType_CTEInterfaceGraphicDoc"), 1);

  // The view binds the component's diagram: the part owns it and leaves the placeholder entry.
  VSmartPtr<SheetAppData> data(new SheetAppData(swc));
  part->SetAppData(VSmartPtr<VIAppDataInterface>(data));
  EXPECT_EQ(part->GetObjectKey(), KeyOf(swc.Get()));
  EXPECT_TRUE(part->IsOwner());
  EXPECT_EQ(part->GetAppData().Get(), data.Get());
  EXPECT_EQ(Registry().GetUseCount(1, "docType_CTEInterfaceGraphicDoc"), 0);
  EXPECT_EQ(Registry().GetUseCount(1, part->GetObjectKey()), 1);
  // The view gives the model class again: one diagram per sheet of the data interface.
  part->SetModelClass("VGraphicModel");
  ASSERT_NE(Diagram(part), nullptr);
  EXPECT_EQ(Diagram(part)->GetOwner().Get(), data->sheet.Get());

  // A copy shows the same diagram through the same model and shares it.
  VEditorDoc* copy = doc->CreateCopy();
  auto* copyPart = dynamic_cast<InterfacePart*>(copy);
  ASSERT_NE(copyPart, nullptr);
  EXPECT_EQ(copyPart->GetObjectKey(), part->GetObjectKey());
  EXPECT_FALSE(copyPart->IsOwner());
  EXPECT_EQ(copyPart->GetModel(), part->GetModel());
  EXPECT_EQ(data->updates, 1);
  EXPECT_TRUE(copyPart->IsSameGraphic(part));
  EXPECT_FALSE(copyPart->IsSameGraphic(dynamic_cast<StructurePart*>(doc)));
  EXPECT_EQ(Registry().GetUseCount(1, part->GetObjectKey()), 2);
  // A sharing part does not set the model class: the diagrams stay.
  VIGraphicModel* diagram = Diagram(part);
  copyPart->SetModelClass("VGraphicModel");
  EXPECT_EQ(Diagram(part), diagram);

  // The document is modified when its diagram is.
  EXPECT_FALSE(doc->IsModified());
  Diagram(part)->SetModified(true);
  EXPECT_TRUE(doc->IsModified());

  // Refreshing: the owner loads its diagrams (a new one writes nothing), a sharing part only
  // notifies the model.
  part->Refresh(false);
  EXPECT_EQ(data->sheet->reads, 1);
  EXPECT_EQ(data->sheet->writes, 0);
  EXPECT_TRUE(data->changes.isEmpty());
  copyPart->Refresh(false);
  EXPECT_EQ(data->sheet->reads, 1);
  EXPECT_EQ(data->changes, QList<int>{0x8000});
  EXPECT_EQ(data->stores, 2);

  // Activation moves between the parts that show the same diagram.
  SetInterfaceGraphicActive(copy, true, part);
  EXPECT_TRUE(copyPart->IsActive());
  EXPECT_FALSE(part->IsActive());
  SetInterfaceGraphicActive(doc, true, copyPart);
  EXPECT_TRUE(part->IsActive());
  EXPECT_FALSE(copyPart->IsActive());
  SetInterfaceGraphicActive(doc, false, copyPart);
  EXPECT_FALSE(part->IsActive());
  // Editors that come to the front and leave it hand over their parts of each kind: the one in
  // front shows the shared diagram actively, the one behind it does not.
  struct Switch {
    VEditorDoc* left;
    VEditorDoc* entered;
    bool partActive, copyActive;
  };
  for (const Switch& w :
       {Switch{nullptr, doc, true, false}, Switch{doc, copy, false, true}, Switch{copy, doc, true, false}}) {
    SetEditorGraphicsActive(w.left, false, w.entered);
    SetEditorGraphicsActive(w.entered, true, w.left);
    EXPECT_EQ(part->IsActive(), w.partActive) << (w.entered == doc);
    EXPECT_EQ(copyPart->IsActive(), w.copyActive) << (w.entered == doc);
  }

  // Closing saves the diagram only while exactly one other part uses the entry.
  struct Case {
    bool closing;
    int saves;  // added by the call
  };
  for (const Case c : {Case{false, 1}, Case{true, 1}}) {
    const int before = data->sheet->writes;
    part->Save(c.closing);
    EXPECT_EQ(data->sheet->writes - before, c.saves) << c.closing;
  }
  Diagram(part)->SetModified(true);
  const int writesBefore = data->sheet->writes;
  ASSERT_TRUE(Ct()->CloseDocument(copy));  // modified: saved without asking, then released (reset)
  EXPECT_EQ(data->sheet->writes - writesBefore, 1);
  EXPECT_FALSE(Diagram(part)->IsModified());
  EXPECT_EQ(Registry().GetUseCount(1, part->GetObjectKey()), 1);
  const int before = data->sheet->writes;
  part->Save(true);
  part->Save(false);
  EXPECT_EQ(data->sheet->writes - before, 1);
}

TEST_F(GraphicDocTest, EcuProjectPartsAndADiagramWithoutKey) {
  VECUProjectEditorDoc ecu;
  ecu.SetBusinessObject(Find("/Swcs/Top"));
  auto* ecuPart = static_cast<VGraphicDocImpl<VIECUStructureGraphicDoc>*>(&ecu);
  EXPECT_EQ(ecuPart->GetDocType(), 3);
  EXPECT_EQ(ecuPart->GetObjectKey(), "docType_ECUStructureGraphicDoc");
  EXPECT_FALSE(ecu.IsModified());
  VSmartPtr<SheetAppData> data(new SheetAppData(Find("/Swcs/Top")));
  Model(ecuPart)->SetDataInterface(VSmartPtr<VIAppDataInterface>(data));
  Model(ecuPart)->SetModelClass("VGraphicModel");
  ASSERT_NE(Diagram(ecuPart), nullptr);
  Diagram(ecuPart)->SetModified(true);
  EXPECT_TRUE(ecu.IsModified());
  // A diagram whose sheet shows nothing leaves the part where it was.
  ecuPart->SetAppData(VSmartPtr<VIAppDataInterface>(new SheetAppData(nullptr)));
  EXPECT_EQ(ecuPart->GetObjectKey(), "docType_ECUStructureGraphicDoc");
  EXPECT_EQ(Registry().GetUseCount(3, "docType_ECUStructureGraphicDoc"), 1);
  EXPECT_EQ(ecuPart->GetAppData().Get(), data.Get());
}

TEST_F(GraphicDocTest, ComponentsAreFoundByKeyOrThroughTheirSheet) {
  VECUProjectEditorDoc ecu;
  ecu.SetBusinessObject(Find("/Swcs/Top"));
  auto* part = static_cast<VGraphicDocImpl<VIECUStructureGraphicDoc>*>(&ecu);
  VGraphicSheetModel* model = Model(part);
  ASSERT_NE(model, nullptr);
  VSmartPtr<SheetAppData> data(new SheetAppData(Find("/Swcs/Top")));
  model->SetDataInterface(VSmartPtr<VIAppDataInterface>(data));
  model->SetModelClass("VGraphicModel");
  VGraphicModel* diagram = Diagram(part);
  ASSERT_NE(diagram, nullptr);
  // Blocks on the diagram, registered under their keys.
  const auto add = [&](const QString& key) {
    auto* b = new VBlockComponent();
    b->CreateFromTemplate(25012);
    b->SetKey(key);
    diagram->AppendSymbol(b);
    return diagram->FindGraphicComponent(key).Get();
  };
  const auto sheet = [&](const QString& name, bool isSheet, const QString& key) {
    data->sheetObjects[name] = VSmartPtr<VISheetObject>(new SheetObject(isSheet, key));
  };
  VIGraphicComponent* swc = add("swc-key");
  VIGraphicComponent* composition = add("composition-key");
  ASSERT_NE(swc, nullptr);
  ASSERT_NE(composition, nullptr);
  sheet("Inner", true, "composition-key");     // a sheet drawn as a component
  sheet("Port", false, "swc-key");             // not a sheet: nothing to look up
  sheet("Nested", true, "Inner");              // a sheet inside another sheet
  sheet("Loop", true, "Loop");                 // a sheet naming itself
  sheet("A", true, "B");                       // two sheets naming each other
  sheet("B", true, "A");
  struct Case {
    QString name;
    VIGraphicComponent* found;
  };
  for (const Case& c : {Case{"swc-key", swc}, Case{"Inner", composition}, Case{"Nested", composition},
                        Case{"Port", nullptr}, Case{"missing", nullptr}, Case{"", nullptr}, Case{"Loop", nullptr},
                        Case{"A", nullptr}}) {
    EXPECT_EQ(part->FindComponent(c.name).Get(), c.found) << c.name.toStdString();
  }
  // Looking on the sheet skips the components of the name itself.
  EXPECT_EQ(part->FindComponentOnSheet("swc-key").Get(), nullptr);
  EXPECT_EQ(part->FindComponentOnSheet("Inner").Get(), composition);
  // A cleared cache gives a new, empty sheet model: nothing is found.
  Registry().ClearCache();
  ASSERT_NE(part->GetModel(), nullptr);
  EXPECT_EQ(part->FindComponent("swc-key").Get(), nullptr);
}

TEST_F(EditorTest, AnalysisLayoutNestsItsSplitters) {
  VTabEditorDocTemplate* t = GetEditorTemplate(VEditorTemplateId::kDataExchangeAnalysis);
  VEditorDoc* doc = t->OpenDocumentFile(QString());
  ASSERT_NE(doc, nullptr);
  auto* root = qobject_cast<VSplitterWndEx*>(doc->GetFrame()->GetFrameContent()->LayoutRoot());
  ASSERT_NE(root, nullptr);
  auto* second = qobject_cast<VSplitterWndEx*>(root->widget(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->orientation(), Qt::Vertical);
  auto* third = qobject_cast<VSplitterWndEx*>(second->widget(1));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->widget(1)->objectName(), "VAFDataExchangeArea4View");
  // Locking the document reaches every pane.
  doc->SetLocked(true);
  EXPECT_TRUE(dynamic_cast<VIWndBase*>(third->widget(1))->IsLocked());
  // Recent-file commands never reach an editor.
  EXPECT_FALSE(doc->GetFrame()->OnCmdMsg(57616, 0));
  EXPECT_EQ(t->OpenDocumentFile(QString()), doc);
}

// An editor closing while the templates are torn down asks for them again (the editor area's
// tab change does); the next workspace must still find every template.
TEST_F(EditorTest, TemplatesAskedForWhileTornDownComeBackWhole) {
  bool askedDuringTeardown = false;
  QObject::connect(Ct(), &QObject::destroyed, [&] {
    askedDuringTeardown = true;
    GetEditorTemplate(VEditorTemplateId::kDataExchangeAnalysis);
  });
  DestroyEditorTemplates();
  ASSERT_TRUE(askedDuringTeardown);
  for (int i = 0; i <= static_cast<int>(VEditorTemplateId::kDataExchangeAnalysis); ++i)
    EXPECT_NE(GetEditorTemplate(static_cast<VEditorTemplateId>(i)), nullptr) << i;
}

}  // namespace
