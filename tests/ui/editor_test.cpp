#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "model_nodes.h"
#include "platform/gui/splitter_wnd.h"
#include "tests/util/scripted_runner.h"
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

}  // namespace
