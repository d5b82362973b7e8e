// The port prototype list of a type's editor as the user types into the sheet beside it: each
// keystroke is stored at once, so a name on its way to another may pass one that a port of the
// type has; that name is refused with a message and kept in the field, and typing on stores the
// port again. The saved file holds what was typed last and nothing else changed.
#include "component_type_editor_fixture.h"

#include "dialogs/ports/port_sheet.h"
#include "tests/file_hashes.h"

namespace component_type_editor_test {
namespace {

class PortListTypingTest : public ComponentTypeEditorTest {
 protected:
  // The light control's editor on its port list with the port of the name shown beside it, and
  // the shown sheet's name field.
  QLineEdit* OpenPortNamed(const QString& name) {
    VCTEInterfaceListView* list = OpenPortList(u"LightControl"_qs);
    if (!list || !list->GetCurrentSheet()) return nullptr;
    page_ = dynamic_cast<VPortPrototypeListPropPage_AR4*>(list->GetCurrentSheet()->GetActivePage());
    if (!page_ || !page_->SelectPortByName(name)) return nullptr;
    Settle();
    // The port's own page: the com spec pages of its elements use the same id for their names.
    VMerovanDataNestedPropSheet* shown = page_->GetCurrentNestedSheet();
    for (int i = 0; shown && i < shown->GetPageCount(); ++i)
      if (auto* main = dynamic_cast<VPortPrototypeNestedPropPage*>(shown->NestedPage(i)))
        return main->findChild<QLineEdit*>(QString::number(port_ctl::kNameEdit));
    return nullptr;
  }
  QStringList PortNames() {
    QStringList names;
    for (const auto& c : vmodel::Children(Element(u"/Demo/ComponentTypes/LightControl"_qs).Get(), mr::objsrv::kind::kPortPrototype))
      names << vmodel::ShortName(c.Get());
    names.sort();
    return names;
  }
  QStringList ListedNames() const {
    QStringList names;
    for (int r = 0; r < page_->List()->GetItemCount(); ++r) names << page_->List()->GetItemText(r, 0);
    names.sort();
    return names;
  }
  VPortPrototypeListPropPage_AR4* page_ = nullptr;
};

TEST_F(PortListTypingTest, ANameAnotherPortHasIsRefusedWhileTypingAndTheNextKeyStoresThePort) {
  const QMap<QString, QByteArray> before = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path());
  QLineEdit* name = OpenPortNamed(u"PpDim"_qs);
  ASSERT_TRUE(name);
  name->setFocus();
  name->selectAll();
  // "RpLam" is free; "RpLamp" is the name of the lamp's port.
  QTest::keyClicks(name, u"RpLamp"_qs);
  Settle();
  ASSERT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
  EXPECT_TRUE(runner_.texts.front().contains(u"'RpLamp'"_qs)) << runner_.texts.front().toStdString();
  EXPECT_EQ(name->text(), u"RpLamp"_qs);
  EXPECT_EQ(PortNames().join(u','), u"PpLightMode,RpCal,RpDoorState,RpLam,RpLamp"_qs);
  // The refused field is focused with its text selected: the user goes to its end and types on.
  EXPECT_EQ(name->selectedText(), u"RpLamp"_qs);
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClicks(name, u"2"_qs);
  Settle();
  EXPECT_EQ(runner_.texts.size(), 1) << runner_.texts.join(u"#").toStdString();
  EXPECT_EQ(PortNames().join(u','), u"PpLightMode,RpCal,RpDoorState,RpLamp,RpLamp2"_qs);
  // The list shows the application ports (the calibration port is on a tab of its own).
  EXPECT_EQ(ListedNames().join(u','), u"PpLightMode,RpDoorState,RpLamp,RpLamp2"_qs);

  // File, Save Workspace: the type's file and the composition's references to the port hold the
  // rename alone, every other file is as it was.
  const QByteArray components = demo_.Read(u"Components.arxml"_qs), composition = demo_.Read(u"Composition.arxml"_qs);
  EXPECT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
    app_.MainWindow()->CommandAction(mr::intermediate::kCmdSaveWorkspace)->trigger();
    Settle();
    return true;
  }));
  EXPECT_TRUE(runner_.texts.size() == 1) << runner_.texts.join(u"#").toStdString();
  QByteArray renamed = components;
  renamed.replace("<SHORT-NAME>PpDim</SHORT-NAME>", "<SHORT-NAME>RpLamp2</SHORT-NAME>");
  renamed.replace("/LightControl/PpDim<", "/LightControl/RpLamp2<");
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), renamed);
  EXPECT_EQ(demo_.Read(u"Composition.arxml"_qs), QByteArray(composition).replace("/LightControl/PpDim<", "/LightControl/RpLamp2<"));
  QMap<QString, QByteArray> after = mr::test::FolderHashes(QFileInfo(demo_.Mcf()).path()), untouched = before;
  for (const QString& f : {u"Components.arxml"_qs, u"Composition.arxml"_qs}) {
    after.remove(f);
    untouched.remove(f);
  }
  EXPECT_EQ(after, untouched);
}

}  // namespace
}  // namespace component_type_editor_test
