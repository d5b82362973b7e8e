// The context menu of the three port lists of a component type's sheet, as a right click on the
// list opens it, on the real object server: the same entries with rows selected and with none,
// each enabled by the selection, the clipboard and the owner; Flip Direction and Paste run from
// it and saved.
#include <QApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <functional>

#include "dialog_fixture.h"
#include "core/object/clipboard.h"
#include "core/object/dialog_config.h"
#include "core/object/dnd_text.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "tests/list_menu_clicks.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace port_list_menus_test {
namespace {

const QString kFlip = QStringLiteral("&Flip Direction"), kShowIn = QStringLiteral("Show In...");
const QString kCopy = QStringLiteral("&Copy\tCtrl+C"), kPaste = QStringLiteral("Paste\tCtrl+V");
const QString kDelete = QStringLiteral("Delete\tDel"), kAssign = QStringLiteral("Assign to Function...");
const QString kAdmin = QStringLiteral("Admin Data..."), kProperties = QStringLiteral("Properties...\tAlt+Enter");
QString Off(const QString& text) { return u'(' + text + u')'; }

class PortListMenusTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("creation.arxml")};
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    InitPropertySheets();
    GetClipboard()->SetMimeData(new QMimeData);
  }

  // The component type's sheet over Lamp in its port-list form, as the editor's port list makes
  // it; the script runs on it, then OK.
  void OnLampSheet(const std::function<void(QTabWidget*)>& script) {
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
    config->SetPortsOnly(true);
    config->SetOffersServiceKind(false);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    Script([&](QDialog* d) {
      if (d != &sheet) {
        Click(d, kIdCancel);
        return;
      }
      script(TabsOf(d));
      Click(d, kIdOk);
    });
    EXPECT_EQ(sheet.DoModal(), kModalOk);
  }

  static VPortPrototypeListPropPage_AR4* Page(QTabWidget* tabs, const QString& caption) {
    for (int i = 0; tabs && i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
      }
    return nullptr;
  }

  // Selects the row of the name alone (empty: none).
  static void Select(VPortPrototypeListPropPage_AR4* page, const QString& name) {
    page->List()->clearSelection();
    if (!name.isEmpty()) page->SelectPortByName(name);
    QApplication::processEvents();
  }

  static QStringList RightClick(VPortPrototypeListPropPage_AR4* page, const QString& run = {}) {
    return mr::test::RightClickList(page->List(), run);
  }

  static QStringList Rows(VPortPrototypeListPropPage_AR4* page) {
    QStringList rows;
    for (int r = 0; r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
    return rows;
  }

  // The element put on the clipboard as a copy, as Copy of the library puts it.
  void CopyToClipboard(const QString& path) {
    GetDataManager()->WriteDragDropText(kDndCopy, VSelection{VSelectionEntry(Item(path), nullptr, nullptr)});
  }

  // "name:direction" of each port of Lamp, by name.
  QStringList LampPorts() {
    QStringList ports;
    for (const ComPtr<IElement>& port : vmodel::Children(Find(QStringLiteral("/Swcs/Body/Lamp")).Get(), kind::kPortPrototype)) {
      QString name;
      port->GetShortName(&name);
      QVariant direction;
      port->GetProperty(Prop::Direction, &direction);
      ports << name + u':' + QString::number(direction.toInt());
    }
    ports.sort();
    return ports;
  }
};

TEST_F(PortListMenusTest, EveryPortListHoldsTheSameEntriesWithRowsSelectedAndWithNone) {
  struct Case {
    const char* page;
    const char* row;       // a port of the page to select (none: the page's ports come by paste)
    const char* pasted;    // an element on the clipboard that the page takes
    bool flips;            // the row's port may change its direction
  };
  const Case cases[] = {
      {"Application Ports", "LevelIn", "/Interfaces/Light", true},
      {"Service Ports", nullptr, "/Services/NvMService", true},
      {"Calibration Ports", "Tune", "/Interfaces/Tuning", true},
  };
  OnLampSheet([&](QTabWidget* tabs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.page);
      VPortPrototypeListPropPage_AR4* page = Page(tabs, QLatin1String(c.page));
      ASSERT_TRUE(page);
      GetClipboard()->SetMimeData(new QMimeData);
      Select(page, {});
      // Nothing selected: the list's own entries only, Paste once the clipboard holds an element.
      QStringList none = {Off(kFlip), u"-"_qs, kShowIn, u"-"_qs, Off(kCopy), Off(kPaste), Off(kDelete), u"-"_qs,
                          Off(kAssign), Off(kAdmin), Off(kProperties)};
      EXPECT_EQ(RightClick(page), none) << RightClick(page).join(u'|').toStdString();
      CopyToClipboard(QLatin1String(c.pasted));
      none[5] = kPaste;
      EXPECT_EQ(RightClick(page), none) << RightClick(page).join(u'|').toStdString();
      const QString row = c.row ? QLatin1String(c.row) : QString();
      if (row.isEmpty()) {
        // The interface pasted into the list becomes its port, selected.
        RightClick(page, kPaste);
        ASSERT_EQ(Rows(page).size(), 1) << Rows(page).join(u'|').toStdString();
      } else {
        Select(page, row);
      }
      ASSERT_EQ(page->List()->GetSelectedRows().size(), 1);
      const QStringList one = {c.flips ? kFlip : Off(kFlip), u"-"_qs, kShowIn, u"-"_qs, kCopy, kPaste, kDelete, u"-"_qs,
                               Off(kAssign), kAdmin, kProperties};
      EXPECT_EQ(RightClick(page), one);
      // Two rows: one port's entries go.
      if (page->List()->GetItemCount() > 1) {
        page->List()->selectAll();
        QApplication::processEvents();
        QStringList two = one;
        two[9] = Off(kAdmin);
        EXPECT_EQ(RightClick(page)[9], two[9]);
      }
    }
  });
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

TEST_F(PortListMenusTest, FlipAndPasteFromTheMenuAreSavedAndTouchNoOtherFile) {
  KeepOriginals();
  const QStringList before = LampPorts();
  ASSERT_TRUE(before.contains(u"LevelIn:1"_qs)) << before.join(u'|').toStdString();
  OnLampSheet([&](QTabWidget* tabs) {
    VPortPrototypeListPropPage_AR4* application = Page(tabs, u"Application Ports"_qs);
    ASSERT_TRUE(application);
    Select(application, u"LevelIn"_qs);
    RightClick(application, kFlip);
    // The list shows the model as the flip left it, the port still selected.
    EXPECT_EQ(application->List()->GetSelectedRows().size(), 1);
    // A calibration port copied from the menu: the application list refuses it (no port comes,
    // none beside its source either), the calibration list takes it under a free name.
    VPortPrototypeListPropPage_AR4* calibration = Page(tabs, u"Calibration Ports"_qs);
    ASSERT_TRUE(calibration);
    Select(calibration, u"Tune"_qs);
    RightClick(calibration, kCopy);
    application = Page(tabs, u"Application Ports"_qs);
    const QStringList applicationRows = Rows(application);
    Select(application, {});
    RightClick(application, kPaste);
    EXPECT_EQ(Rows(application), applicationRows);
    calibration = Page(tabs, u"Calibration Ports"_qs);
    Select(calibration, {});
    RightClick(calibration, kPaste);
    EXPECT_EQ(Rows(calibration), (QStringList{u"Tune"_qs, u"Tune_1"_qs}));
    // With a row selected, Paste still goes into the list.
    Select(calibration, u"Tune"_qs);
    RightClick(calibration, kPaste);
    EXPECT_EQ(Rows(calibration).size(), 3);
  });
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  QStringList after = before;
  after.replaceInStrings(u"LevelIn:1"_qs, u"LevelIn:0"_qs);
  after << u"Tune_1:1"_qs << u"Tune_2:1"_qs;
  after.sort();
  EXPECT_EQ(LampPorts(), after);
  const QString lamp = Saved(u"lamp.arxml"_qs);
  EXPECT_TRUE(lamp.contains(QRegularExpression(u"<P-PORT-PROTOTYPE>\\s*<SHORT-NAME>LevelIn<"_qs))) << lamp.toStdString();
  EXPECT_TRUE(lamp.contains(u"<SHORT-NAME>Tune_2</SHORT-NAME>"_qs));
  EXPECT_EQ(ChangedFiles(), QStringList{u"lamp.arxml"_qs});
}

}  // namespace
}  // namespace port_list_menus_test

namespace port_list_menus_test {
namespace {

class ReadOnlyPortListMenusTest : public PortListMenusTest {
 protected:
  void SetUp() override {
    readOnlyFiles << QStringLiteral("lamp.arxml");
    PortListMenusTest::SetUp();
  }
};

TEST_F(ReadOnlyPortListMenusTest, AReadOnlyTypesListOffersOnlyWhatChangesNothing) {
  KeepOriginals();
  OnLampSheet([&](QTabWidget* tabs) {
    VPortPrototypeListPropPage_AR4* page = Page(tabs, u"Application Ports"_qs);
    ASSERT_TRUE(page);
    CopyToClipboard(u"/Interfaces/Light"_qs);
    Select(page, {});
    EXPECT_EQ(RightClick(page), (QStringList{Off(kFlip), u"-"_qs, kShowIn, u"-"_qs, Off(kCopy), Off(kPaste), Off(kDelete),
                                             u"-"_qs, Off(kAssign), Off(kAdmin), Off(kProperties)}));
    Select(page, u"LevelIn"_qs);
    EXPECT_EQ(RightClick(page), (QStringList{Off(kFlip), u"-"_qs, kShowIn, u"-"_qs, kCopy, Off(kPaste), Off(kDelete),
                                             u"-"_qs, Off(kAssign), kAdmin, kProperties}));
  });
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(u'|').toStdString();
}

}  // namespace
}  // namespace port_list_menus_test
