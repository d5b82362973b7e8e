// What leads to and from the component type's tables: "Properties..." and "Admin Data..." of a
// row, and the library's "Show In", "Properties" and double-click on an element of a table.
#include "tests/editors/component_tables/component_tables_fixture.h"

namespace cte_tables_test {

namespace {
// The open-in-editor requests broadcast while it lives: code and item count.
class OpenRequests : public VIListenerImpl {
 public:
  OpenRequests() { GetNotifyManager()->AddListener(this); }
  ~OpenRequests() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    if (auto* open = dynamic_cast<VOpenInEditorNotifyMessage*>(m.Get()))
      seen << QStringLiteral("%1:%2").arg(open->GetEditorKind()).arg(open->Payloads().size());
  }
  QStringList seen;
};
}  // namespace

// "Admin Data..." asks for the one selected element, "Properties..." for all selected ones.
TEST_F(ComponentTablesTest, AdminDataAndPropertiesAskForTheSelectedElements) {
  // The program answers the requests with its dialogs: they are cancelled here.
  SetModalDialogRunner([](QDialog*) { return int(IDCANCEL); });
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QStringList rows = view->RowNames();
    SelectRows(view, rows.mid(0, 1));
    OpenRequests requests;
    EXPECT_TRUE(view->RunCommand(cte_table::kAdminData));
    if (rows.size() > 1) SelectRows(view, rows.mid(0, 2));
    EXPECT_TRUE(view->RunCommand(cte_table::kProperties));
    EXPECT_EQ(requests.seen, (QStringList{u"14:1"_qs, QStringLiteral("16:%1").arg(std::min<int>(2, rows.size()))}));
    Settle();
  }
  SetModalDialogRunner({});
}

// The program answers "Properties..." of a table with the element's own sheet (a runnable: its
// row in the runnable list) and "Admin Data..." with the element's administrative data.
TEST_F(ComponentTablesTest, PropertiesAndAdminDataOfARowAreAnswered) {
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QString name = view->RowNames().last();
    ASSERT_TRUE(view->SelectRow(name));
    QStringList sheets;
    SetModalDialogRunner([&](QDialog* d) {
      sheets << d->windowTitle();
      return int(IDCANCEL);
    });
    runner_.boxes.clear();
    runner_.texts.clear();
    EXPECT_TRUE(view->RunCommand(cte_table::kProperties));
    Settle();
    SetModalDialogRunner({});
    if (p.view == kViewRunnables) {
      EXPECT_TRUE(sheets.isEmpty()) << sheets.join(u',').toStdString();
      const QList<int> selected = view->List()->GetSelectedRows();
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(view->List()->GetItemText(selected.front(), 0), name);
    } else {
      // The element's own sheet, titled with its kind and its qualified name.
      ASSERT_EQ(sheets.size(), 1);
      EXPECT_TRUE(sheets.front().endsWith(u' ' + kType + u"::"_qs + name)) << sheets.front().toStdString();
    }
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
    sheets.clear();
    SetModalDialogRunner([&](QDialog* d) {
      sheets << d->windowTitle();
      return int(IDCANCEL);
    });
    EXPECT_TRUE(view->RunCommand(cte_table::kAdminData));
    Settle();
    SetModalDialogRunner({});
    EXPECT_EQ(sheets, QStringList{u"Admin Data - "_qs + name});
    EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
  }
}

// "Show In" of the library on an element of each table: the table comes to the front with the
// element the only selected row, also when another table was in front with another row.
TEST_F(ComponentTablesTest, ShowInBringsEachTableWithTheElementSelected) {
  for (const TablePage& p : kPages) {
    SCOPED_TRACE(p.viewClass);
    VCTETableView* view = Open(p.view);
    ASSERT_TRUE(view);
    const QStringList rows = view->RowNames();
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_TRUE(view->SelectRow(rows.last()));
    VSmartPtr<VDataItem> item = view->GetSelectedItem();
    ASSERT_TRUE(item && item->GetObject());
    ComPtr<IElement> element = item->GetObject();
    if (rows.size() > 1) {
      ASSERT_TRUE(view->SelectRow(rows.first()));
    }
    ASSERT_TRUE(Open(p.view == kViewRunnables ? kViewParameters : kViewRunnables));
    ASSERT_TRUE(app_.ExecuteNavigation(p.showIn, {element}));
    Settle();
    auto* strip = Frame()->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs);
    ASSERT_TRUE(strip);
    auto* shown = qobject_cast<VCTETableView*>(strip->GetRightPane());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->objectName(), QString::fromLatin1(p.viewClass));
    const QList<int> selected = shown->List()->GetSelectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(shown->List()->GetItemText(selected.front(), 0), rows.last());
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "Properties" on a runnable of the library opens its type's editor on the runnable list with
// the runnable selected.
TEST_F(ComponentTablesTest, PropertiesOfALibraryRunnableShowItInTheRunnableList) {
  ASSERT_TRUE(Open(kViewParameters));
  ComPtr<IElement> runnable = Element(kBehaviour + u"LightControl_Dim"_qs);
  ASSERT_TRUE(runnable && app_.EditorHost());
  ASSERT_TRUE(app_.EditorHost()->EditProperties(runnable, 0));
  Settle();
  auto* strip = Frame()->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs);
  ASSERT_TRUE(strip);
  auto* view = qobject_cast<VCTERunnablesView*>(strip->GetRightPane());
  ASSERT_TRUE(view);
  const QList<int> selected = view->List()->GetSelectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(view->List()->GetItemText(selected.front(), 0), u"LightControl_Dim"_qs);
  Keep(Frame(), u"cte_table_runnable_from_library"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// What the library sends for an entry below a component type: its path (the entry, then the
// type), by the row's menu entry "Show in ..." and by a double-click on the row. Each shows the
// entry itself selected, whichever table or list was in front with whichever row.
TEST_F(ComponentTablesTest, TheLibrarysShowInAndDoubleClickSelectTheEntryOfTheirPath) {
  constexpr int kComponentTypes = 100, kCompositions = 101;
  struct Case {
    int category;
    const char* owner;
    const char* entry;
    int command;
    const char* caption;
  } cases[] = {
      {kComponentTypes, "LightControl", "LightControl_Dim", 3102, "Show in Runnable Entity List"},
      {kComponentTypes, "LightControl", "LightControl_Cyclic", 3102, "Show in Runnable Entity List"},
      {kComponentTypes, "LightControl", "IrvTargetLevel", 3104, "Show in Inter-Runnable Variable List"},
      {kComponentTypes, "LightControl", "CalDefaultLevel", 3105, "Show in Calibration Parameter List"},
      {kComponentTypes, "LightControl", "PimHistory", 3107, "Show in Per-Instance Memory List"},
      {kComponentTypes, "LightControl", "RpDoorState", 3109, "Show in Port Prototype List"},
      {kComponentTypes, "LightControl", "PpDim", 3109, "Show in Port Prototype List"},
      {kComponentTypes, "LightControl", "PpLightMode", 3109, "Show in Port Prototype List"},
      {kCompositions, "InteriorLight", "LightModeToLampDriver", 3112, "Show in Connector Prototype List (P-Port View)"},
      {kCompositions, "InteriorLight", "DoorStateToLightControl", 3112, "Show in Connector Prototype List (P-Port View)"},
  };
  auto* window = app_.MainWindow();
  mr::intermediate::VLibraryTreeModel* lib = window->Library();
  const auto entryRow = [&](const Case& c) {
    const QModelIndex type = LibraryRow(window, c.category, QString::fromLatin1(c.owner));
    if (!type.isValid()) return QModelIndex();
    if (lib->canFetchMore(type)) lib->fetchMore(type);
    window->LibraryView()->expand(type);
    for (int i = 0; i < lib->rowCount(type); ++i)
      if (lib->index(i, 0, type).data().toString() == QString::fromLatin1(c.entry)) return lib->index(i, 0, type);
    return QModelIndex();
  };
  for (bool doubleClick : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.entry) + (doubleClick ? " double-click" : " menu"));
      // The light control's editor in front on another table, with its first row.
      ASSERT_TRUE(OpenEditor());
      ASSERT_TRUE(Open(c.command == 3102 ? kViewParameters : kViewRunnables));
      const QModelIndex row = entryRow(c);
      ASSERT_TRUE(row.isValid());
      const mr::intermediate::ElementList path = lib->PathAt(row);
      ASSERT_EQ(path.size(), 2u) << "the entry and its component type";
      EXPECT_NE(path.front().Get(), path.back().Get());
      if (doubleClick) {
        QTreeView* view = window->LibraryView();
        view->scrollTo(row);
        const QPoint at = view->visualRect(row).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
      } else {
        QMenu menu;
        window->FillLibraryMenu(&menu, row);
        QAction* show = menu.findChild<QAction*>(QString::number(c.command));
        ASSERT_TRUE(show);
        EXPECT_EQ(show->text(), QString::fromLatin1(c.caption));
        ASSERT_TRUE(show->isEnabled());
        show->trigger();
      }
      Settle();
      EXPECT_EQ(SelectedShown(Frame()), QString::fromLatin1(c.entry));
    }
  Keep(app_.MainWindow(), u"cte_library_show_in_port"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace cte_tables_test
