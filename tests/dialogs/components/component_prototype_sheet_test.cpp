// The component prototype sheet and "New Component...": a prototype's type, new prototypes in a
// composition, a new composition's room, and the prototype page following a renamed type.
#include "component_sheet_fixture.h"

namespace component_type_sheet_test {
namespace {

// A prototype may not make its composition contain itself: the type change and the new
// prototype are refused with the object server's reason, and nothing is written.
TEST_F(ComponentSheetTest, APrototypeThatWouldMakeItsCompositionContainItselfIsRefused) {
  // BodyPart of Vehicle typed by Vehicle.
  picks.push_back({QStringLiteral("Vehicle")});
  Play({[&](QDialog* d) {
    Click(d, prototype_ctl::kSelectType);
    EXPECT_EQ(EditOf(d, prototype_ctl::kTypeEdit)->text(), "Vehicle");
    Click(d, kIdOk);
    EXPECT_TRUE(d->isVisible());  // the sheet stays open
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Systems/Vehicle/BodyPart"), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "/Systems/Vehicle/BodyPart cannot be typed by /Systems/Vehicle: its composition would contain itself.");
  // A new prototype of Vehicle in Body, which Vehicle places.
  boxes.texts.clear();
  VSmartPtr<VDialogConfig> config(new VComponentPrototypeDlgConfig);
  config->SetOwner(Item(QStringLiteral("/Swcs/Body")));
  picks.push_back({QStringLiteral("Vehicle")});
  Play({[&](QDialog* d) {
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("Everything"));
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
    Click(d, kIdCancel);
  }});
  VComponentPrototypePropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "/Systems/Vehicle cannot be used in /Swcs/Body: the composition would contain itself.");
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Body/Everything")));
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// A prototype changes its type, and a new one is made in its composition; service components
// are never offered.
TEST_F(ComponentSheetTest, APrototypeTakesAnotherTypeAndANewOneIsMade) {
  picks.push_back({QStringLiteral("RainSensor")});
  Play({[&](QDialog* d) {
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Body/FrontWiper"), kModalOk);
  EXPECT_FALSE(offered.contains("Nvm"));
  EXPECT_TRUE(offered.contains("Wiper"));
  EXPECT_FALSE(offered.contains(select_dlg::kNoneEntry));  // a prototype always has a type
  VSmartPtr<VDialogConfig> config(new VComponentPrototypeDlgConfig);
  config->SetOwner(Item(QStringLiteral("/Swcs/Body")));
  picks.push_back({QStringLiteral("Wiper")});
  Play({[&](QDialog* d) {
    Click(d, kIdOk);  // no name yet
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("RearWiper"));
    Click(d, kIdOk);  // no type yet
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
  }});
  VComponentPrototypePropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts[0], "Cannot save Component Prototype.\n\nThe object name is missing.");
  EXPECT_EQ(boxes.texts[1], "No component type assigned.\nPlease choose from existing component types or create a new one.");
  Save();
  const QByteArray body = Bytes(QStringLiteral("body.arxml"));
  EXPECT_NE(body.indexOf("<SHORT-NAME>FrontWiper</SHORT-NAME>\n\t\t\t\t\t\t\t<TYPE-TREF DEST=\"SENSOR-ACTUATOR-SW-COMPONENT-TYPE\">/Swcs/RainSensor</TYPE-TREF>"), -1);
  EXPECT_NE(body.indexOf("<SHORT-NAME>RearWiper</SHORT-NAME>"), -1);
  EXPECT_NE(body.indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Wiper</TYPE-TREF>"), -1);
}

// The command texts of a menu, top to bottom ("-" for a separator).
QStringList MenuTexts(const VMenu& menu) {
  QStringList texts;
  for (const VMenu::Entry& e : menu.Entries()) texts << (e.separator ? QStringLiteral("-") : e.text);
  return texts;
}

// "New Component..." on a prototype typed by a composition (the library tree's prototype nodes
// and the editor's explorer) and on a composition at the explorer's root opens the sheet of a
// new prototype in that composition: a type the model service refuses there is refused with its
// reason and writes nothing; an accepted one is written, with its type, in one change set.
TEST_F(ComponentSheetTest, NewComponentMakesAPrototypeInTheComposition) {
  MainWindow window;
  HeardMessages heard;
  // A prototype of an atomic type offers no new component.
  VSmartPtr<VCommandItemComponentPrototype> rain(new VCommandItemComponentPrototype(Item(QStringLiteral("/Swcs/Body/Rain"))));
  VMenu rainMenu;
  EXPECT_TRUE(rain->BuildContextMenu(&rainMenu));
  EXPECT_FALSE(MenuTexts(rainMenu).contains("New Component..."));
  EXPECT_FALSE(rain->IsEnabled(component_cmd::kNewComponent));
  VSmartPtr<VCommandItemComponentType_SWDExplorer> wiper(
      new VCommandItemComponentType_SWDExplorer(Item(QStringLiteral("/Swcs/Wiper"))));
  VMenu wiperMenu;
  EXPECT_TRUE(wiper->BuildContextMenu(&wiperMenu));
  EXPECT_FALSE(MenuTexts(wiperMenu).contains("New Component..."));
  EXPECT_FALSE(wiper->IsEnabled(component_cmd::kNewComponent));

  // BodyPart is typed by the composition Body: Vehicle placed in Body is refused.
  VSmartPtr<VCommandItemComponentPrototype> bodyPart(
      new VCommandItemComponentPrototype(Item(QStringLiteral("/Systems/Vehicle/BodyPart"))));
  VMenu menu;
  EXPECT_TRUE(bodyPart->BuildContextMenu(&menu));
  ASSERT_GE(MenuTexts(menu).size(), 4);
  EXPECT_EQ(MenuTexts(menu).mid(0, 4).join("|"), "New Component...|-|&Open...|-");
  EXPECT_TRUE(bodyPart->IsEnabled(component_cmd::kNewComponent));
  picks.push_back({QStringLiteral("Vehicle")});
  Play({[&](QDialog* d) {
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("Everything"));
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
    EXPECT_TRUE(d->isVisible());
    Click(d, kIdCancel);
  }});
  EXPECT_TRUE(bodyPart->Execute(component_cmd::kNewComponent, nullptr));
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "/Systems/Vehicle cannot be used in /Swcs/Body: the composition would contain itself.");
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Body/Everything")));
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();

  // From the explorer's root, Body: a second wiper.
  boxes.texts.clear();
  VSmartPtr<VCommandItemComponentType_SWDExplorer> body(
      new VCommandItemComponentType_SWDExplorer(Item(QStringLiteral("/Swcs/Body"))));
  VMenu bodyMenu;
  EXPECT_TRUE(body->BuildContextMenu(&bodyMenu));
  EXPECT_EQ(MenuTexts(bodyMenu).value(0), "New Component...");
  ASSERT_TRUE(body->IsEnabled(component_cmd::kNewComponent));
  picks.push_back({QStringLiteral("Wiper")});
  Play({[&](QDialog* d) {
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("RearWiper"));
    Click(d, prototype_ctl::kSelectType);
    KeepPicture(d, QStringLiteral("new_component_prototype"));
    Click(d, kIdOk);
  }});
  ResetEvents();
  heard.types.clear();
  EXPECT_TRUE(body->Execute(component_cmd::kNewComponent, nullptr));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(heard.Count(3), 1);  // one create message for the new prototype
  ASSERT_TRUE(Find(QStringLiteral("/Swcs/Body/RearWiper")));
  Save();
  EXPECT_EQ(ChangedFiles(), QStringList{"body.arxml"});
  const QByteArray text = Bytes(QStringLiteral("body.arxml"));
  // After the prototypes the composition had, in the file's own form.
  EXPECT_NE(text.indexOf("\t\t\t\t\t\t\t<SHORT-NAME>RearWiper</SHORT-NAME>\n"
                         "\t\t\t\t\t\t\t<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Wiper</TYPE-TREF>\n"
                         "\t\t\t\t\t\t</SW-COMPONENT-PROTOTYPE>\n\t\t\t\t\t</COMPONENTS>"),
            -1)
      << text.toStdString();
  EXPECT_GT(text.indexOf("<SHORT-NAME>RearWiper</SHORT-NAME>"), text.indexOf("<SHORT-NAME>Rain</SHORT-NAME>"));
  // The new prototype's properties open on it from its own item.
  VSmartPtr<VCommandItemComponentPrototype> rear(
      new VCommandItemComponentPrototype(Item(QStringLiteral("/Swcs/Body/RearWiper"))));
  QString shownType;
  Play({[&](QDialog* d) {
    shownType = EditOf(d, prototype_ctl::kTypeEdit)->text();
    Click(d, kIdCancel);
  }});
  ASSERT_TRUE(rear->IsEnabled(cmd::kProperties));
  EXPECT_TRUE(rear->Execute(cmd::kProperties, nullptr));
  EXPECT_EQ(shownType, "Wiper");
  // "&Open..." opens the editor of the prototype's type.
  QString opened;
  int view = -1;
  SetOpenObjectInEditorHandler([&](VModelObject* e, int code) {
    opened = mr::objsrv::PathOf(e);
    view = code;
    return true;
  });
  ASSERT_TRUE(bodyPart->IsEnabled(cmd::kOpen));
  EXPECT_TRUE(bodyPart->Execute(cmd::kOpen, nullptr));
  SetOpenObjectInEditorHandler(nullptr);
  EXPECT_EQ(opened, "/Swcs/Body");
  EXPECT_EQ(view, 8);
}
// A new composition's sheet opened over a small window (the prototype sheet's "Create New")
// takes the room its pages ask for once they show what they hold: its tabs need no scrolling.
TEST_F(ComponentSheetTest, ANewCompositionSheetOverAnotherWindowHasRoomForItsPages) {
  for (const bool withParent : {false, true}) {
    SCOPED_TRACE(withParent);
    QWidget parentWidget;
    parentWidget.resize(300, 200);
    QSize size, hint;
    bool tabsInView = false;
    Play({[&](QDialog* d) {
      QApplication::processEvents();
      size = d->size();
      hint = d->sizeHint();
      // Atomic adds a tab: still every tab in view.
      Click(d, component_ctl::kAtomicRadio);
      QApplication::processEvents();
      QTabBar* bar = TabsOf(d)->tabBar();
      tabsInView = bar->count() == 5 && bar->tabRect(bar->count() - 1).right() <= bar->width();
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(RunNewPropertySheet(kind::kComponentType, withParent ? &parentWidget : nullptr,
                                  Find(QStringLiteral("/Swcs")).Get(), kind::kCompositionKind, nullptr),
              kModalCancel);
    EXPECT_GE(size.width(), hint.width());
    EXPECT_GE(size.height(), hint.height());
    EXPECT_TRUE(tabsInView);
  }
}

// The type's sheet opened from a prototype's page changes the prototype only when it renamed the
// type: the field then shows the new name and the sheet can apply.
TEST_F(ComponentSheetTest, ThePrototypePageFollowsARenameInTheTypeSheet) {
  auto applyEnabled = [](QDialog* d) {
    auto* b = d->findChild<QAbstractButton*>(QString::number(kIdApplyNow));
    return b && b->isEnabled();
  };
  bool afterCancel = true, afterRename = false;
  QString shown;
  Play({[&](QDialog* d) {  // the prototype
          Click(d, prototype_ctl::kTypeProperties);
          afterCancel = applyEnabled(d);
          Click(d, prototype_ctl::kTypeProperties);
          shown = EditOf(d, prototype_ctl::kTypeEdit)->text();
          afterRename = applyEnabled(d);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {  // the type's sheet: no change
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {  // the type's sheet: a new name
          Type(d, component_ctl::kNameEdit, QStringLiteral("FrontWiperType"));
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open("/Swcs/Body/FrontWiper"), kModalCancel);
  EXPECT_FALSE(afterCancel);
  EXPECT_EQ(shown, "FrontWiperType");
  EXPECT_TRUE(afterRename);
  // Cancel of the prototype's sheet takes the rename back with it.
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Wiper")));
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

}  // namespace
}  // namespace component_type_sheet_test
