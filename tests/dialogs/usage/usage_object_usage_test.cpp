// The object usage dialog on the real object server: the two trees, their lazy filling, labels,
// and the commands of its items.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <map>
#include <vector>

#include "core/object/command_item.h"
#include "core/object/library_items.h"
#include "core/bo/model_access.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/gui/popup_menu.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/usage/object_usage_dialog.h"
#include "dialogs/usage/usage_strings.h"
#include "usage_fixture.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

using PageUsageObjectUsage = VObjectUsagePropSheet::VObjectUsagePropPage;
namespace ctl = usage_ctl;

class ObjectUsageTest : public UsageTest {
 protected:
  // Runs the dialog on the element; the work sees it open.
  int Run(const QString& path, const std::function<void(VObjectUsageDialog*)>& work) {
    VObjectUsageDialog dialog(Find(path).Get());
    return RunScripted<VObjectUsageDialog, VObjectUsageDialog>(dialog, work);
  }
  static QTreeWidget* Tree(VObjectUsageDialog* d, int page) { return d->Sheet()->UsagePage(page)->Tree(); }
  static QStringList Children(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text(0);
    return out;
  }
  static std::set<QString> ChildSet(QTreeWidgetItem* item) {
    const QStringList c = Children(item);
    return {c.begin(), c.end()};
  }
  static QTreeWidgetItem* Expand(QTreeWidgetItem* item) {
    item->setExpanded(true);
    return item;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->text(0) == text) return item->child(i);
    return nullptr;
  }
};

constexpr int kReferencing = 0, kReferenced = 1;

TEST_F(ObjectUsageTest, TheRootWaitsForItsFirstExpansion) {
  Run("/Interfaces/SpeedIf", [&](VObjectUsageDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Object Usage");
    for (int page : {kReferencing, kReferenced}) {
      QTreeWidget* tree = Tree(d, page);
      ASSERT_EQ(tree->topLevelItemCount(), 1);
      QTreeWidgetItem* root = tree->topLevelItem(0);
      EXPECT_EQ(root->text(0), "SpeedIf");
      EXPECT_EQ(Children(root), QStringList{"dummy"});
      EXPECT_EQ(tree->currentItem(), root);
    }
    EXPECT_EQ(TabsOf(d->Sheet())->tabText(0), "Referencing Objects");
    EXPECT_EQ(TabsOf(d->Sheet())->tabText(1), "Referenced Objects");
    EXPECT_FALSE(d->findChild<QWidget*>(QString::number(ctl::kShowReference))->isHidden());
  });
}

TEST_F(ObjectUsageTest, TreesListEndPointsWithTheirOwners) {
  struct Case {
    const char* path;
    int page;
    std::set<QString> children;
  } cases[] = {
      // Ports name their component type; the data element belongs to the interface itself.
      {"/Interfaces/SpeedIf", kReferencing, {"Sensor::Out", "Display::In"}},
      {"/Interfaces/SpeedIf", kReferenced, {"Speed"}},
      {"/Components/Display", kReferencing, {"Top::display", "Top::display2"}},
      {"/Components/Top", kReferenced, {"sensor", "display", "display2"}},
      // Two maps of one mapping set lead to one item.
      {"/Types/Speed_T", kReferencing, {"Mappings"}},
      {"/Types/Speed", kReferencing, {"SpeedIf::Speed", "Mappings"}},
      {"/Types/Leaf_T", kReferencing, {"Chain_T"}},
      {"/Types/Chain_T", kReferenced, {"Leaf_T"}},
      {"/Components/Orphan", kReferencing, {}},
  };
  for (const Case& c : cases)
    Run(c.path, [&](VObjectUsageDialog* d) {
      QTreeWidgetItem* root = Expand(Tree(d, c.page)->topLevelItem(0));
      EXPECT_EQ(ChildSet(root), c.children) << c.path << " " << c.page;
      // Every end point can be walked further.
      for (int i = 0; i < root->childCount(); ++i) EXPECT_EQ(Children(root->child(i)), QStringList{"dummy"});
    });
}

TEST_F(ObjectUsageTest, ItemsExpandOnceAndKeepTheirChildren) {
  Run("/Components/Sensor", [&](VObjectUsageDialog* d) {
    QTreeWidgetItem* root = Expand(Tree(d, kReferenced)->topLevelItem(0));
    QTreeWidgetItem* port = Child(root, "Out");
    ASSERT_TRUE(port);
    Expand(port);
    EXPECT_EQ(Children(port), QStringList{"SpeedIf"});
    QTreeWidgetItem* first = port->child(0);
    port->setExpanded(false);
    port->setExpanded(true);
    EXPECT_EQ(port->child(0), first);
    EXPECT_EQ(port->childCount(), 1);
  });
}

TEST_F(ObjectUsageTest, AnElementIsNotAmongItsOwnChildren) {
  // The prototype is held by Top, which holds the prototype: the walk does not list Top under
  // itself, nor the prototype under the prototype.
  Run("/Components/Top", [&](VObjectUsageDialog* d) {
    QTreeWidgetItem* root = Expand(Tree(d, kReferenced)->topLevelItem(0));
    QTreeWidgetItem* proto = Child(root, "display");
    ASSERT_TRUE(proto);
    Expand(proto);
    EXPECT_EQ(ChildSet(proto), std::set<QString>{"Display"});
  });
  Run("/Components/Display", [&](VObjectUsageDialog* d) {
    QTreeWidgetItem* root = Expand(Tree(d, kReferencing)->topLevelItem(0));
    QTreeWidgetItem* proto = Child(root, "Top::display");
    ASSERT_TRUE(proto);
    Expand(proto);
    EXPECT_EQ(ChildSet(proto), std::set<QString>{"Top"});
  });
}

// "*" expands everything below, each element once, and an element already on the path gets no
// children: the walk of a cyclic usage graph ends.
TEST_F(ObjectUsageTest, StarExpandsEachElementOnceAndEndsOnCycles) {
  for (const char* path : {"/Components/Top", "/Types/Speed", "/Interfaces/SpeedIf"})
    for (int page : {kReferencing, kReferenced})
      Run(path, [&](VObjectUsageDialog* d) {
        SCOPED_TRACE(std::string(path) + " " + std::to_string(page));
        PageUsageObjectUsage* usage = d->Sheet()->UsagePage(page);
        QTreeWidget* tree = usage->Tree();
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->setFocus();
        QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        QCoreApplication::sendEvent(tree, &star);
        std::map<QString, int> expanded;
        std::vector<std::pair<QTreeWidgetItem*, QStringList>> todo{{tree->topLevelItem(0), {}}};
        while (!todo.empty()) {
          auto [item, above] = todo.back();
          todo.pop_back();
          const auto object = usage->ObjectOf(item);
          ASSERT_TRUE(object) << item->text(0).toStdString();
          QString key;
          object->GetKey(&key);
          if (above.contains(key)) { EXPECT_EQ(item->childCount(), 0) << item->text(0).toStdString(); }
          if (!item->isExpanded()) continue;
          ++expanded[key];
          above << key;
          for (int i = 0; i < item->childCount(); ++i) todo.push_back({item->child(i), above});
        }
        EXPECT_FALSE(expanded.empty());
        for (const auto& [key, n] : expanded) EXPECT_EQ(n, 1) << key.toStdString();
      });
}

TEST_F(ObjectUsageTest, ItemCommandsOpenEditorsAndFurtherUsage) {
  QStringList opened;
  SetOpenObjectInEditorHandler([&](VModelObject* e, int view) {
    opened << mr::objsrv::PathOf(e) + QStringLiteral(" %1").arg(view);
    return true;
  });
  QStringList nested;
  ScopedDialogScript script([&](QDialog* d) {
    auto* usage = dynamic_cast<VObjectUsageDialog*>(d);
    if (!usage) return;
    const QString root = usage->Sheet()->UsagePage(0)->Tree()->topLevelItem(0)->text(0);
    nested << root;
    if (root != "Display") return;
    PageUsageObjectUsage* page = usage->Sheet()->UsagePage(kReferencing);
    QTreeWidgetItem* top = Expand(page->Tree()->topLevelItem(0));
    QTreeWidgetItem* proto = Child(top, "Top::display");
    ASSERT_TRUE(proto);
    page->Tree()->setCurrentItem(proto);
    EXPECT_TRUE(page->RunCommand(ctl::kUsageCommand));
    Expand(proto);
    page->Tree()->setCurrentItem(Child(proto, "Top"));
    EXPECT_TRUE(page->RunCommand(ctl::kOpenCommand));
  });
  VSmartPtr<VCommandItem> item(new VElementCommandItem(VSelection{{Item("/Components/Display")}}));
  item->Execute(cmd::kObjectUsage, nullptr);
  SetOpenObjectInEditorHandler({});
  EXPECT_EQ(nested, (QStringList{"Display", "display"}));
  EXPECT_EQ(opened, QStringList{"/Components/Top 8"});
}

TEST_F(ObjectUsageTest, ReadOnlyElementsAreBrowsedToo) {
  Run("/Types/Volt", [&](VObjectUsageDialog* d) {
    QTreeWidget* tree = Tree(d, kReferencing);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Volt");
    Expand(tree->topLevelItem(0));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
  });
}

// "Show reference" follows the current entry to the place of the use: the element of a kind a
// user opens that holds the entry (a data element: its interface); a component type opens in its
// editor, a component prototype in its composition's, and the select-items notifications name
// the used element and select the entry's; a library element is selected in the library. A port
// prototype has no such place: the button is off.
TEST_F(ObjectUsageTest, ShowReferenceTakesTheUserToThePlaceOfTheUse) {
  struct Selected : VIListenerImpl {
    void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
      auto* s = dynamic_cast<VSelectItemNotifyMessage*>(m.Get());
      if (!s || s->GetItems().empty()) return;
      const VTabInfo t = s->GetTabInfo();
      const VSmartPtr<VMessageInfo> first = s->GetItems().begin()->second;
      ComPtr<IElement> e = first && first->item ? first->item->GetObject() : nullptr;
      ComPtr<IElement> used = t.item ? t.item->GetObject() : nullptr;
      lines << QStringLiteral("%1/%2/%3 %4 in %5")
                   .arg(t.kind).arg(t.view).arg(t.extra)
                   .arg(e ? mr::objsrv::PathOf(e.Get()) : QString(), used ? mr::objsrv::PathOf(used.Get()) : QString());
    }
    QStringList lines;
  };
  struct Case {
    const char* root;
    int page;
    const char* entry;  // empty: the root itself
    bool enabled;
    const char* opened;
    const char* library;
    QStringList selects;
  } cases[] = {
      {"/Interfaces/SpeedIf", kReferencing, "Sensor::Out", false, "", "", {}},
      {"/Interfaces/SpeedIf", kReferenced, "Speed", true, "", "/Interfaces/SpeedIf",
       {"2/1/1 /Interfaces/SpeedIf in /Interfaces/SpeedIf"}},
      {"/Components/Display", kReferencing, "", true, "/Components/Display 8", "/Components/Display",
       {"2/1/1 /Components/Display in /Components/Display", "4/4/13 /Components/Display in /Components/Display",
        "3/4/5 /Components/Display in /Components/Display"}},
      {"/Components/Display", kReferencing, "Top::display", true, "/Components/Top 8", "",
       {"4/4/13 /Components/Top/display in /Components/Display", "3/4/5 /Components/Top/display in /Components/Display"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.entry);
    QStringList opened;
    SetOpenObjectInEditorHandler([&](VModelObject* e, int view) {
      opened << mr::objsrv::PathOf(e) + QStringLiteral(" %1").arg(view);
      return true;
    });
    main.calls.clear();
    VSmartPtr<Selected> selected(new Selected);
    GetNotifyManager()->AddListener(selected);
    Run(QString::fromLatin1(c.root), [&](VObjectUsageDialog* d) {
      TabsOf(d->Sheet())->setCurrentIndex(c.page);
      QCoreApplication::processEvents();
      QTreeWidget* tree = Tree(d, c.page);
      QTreeWidgetItem* item = tree->topLevelItem(0);
      if (*c.entry) item = Child(Expand(item), QString::fromLatin1(c.entry));
      ASSERT_TRUE(item);
      tree->setCurrentItem(nullptr);
      tree->setCurrentItem(item);
      auto* button = d->findChild<QPushButton*>(QString::number(ctl::kShowReference));
      ASSERT_TRUE(button);
      EXPECT_EQ(button->isEnabled(), c.enabled);
      if (button->isEnabled()) button->click();
    });
    GetNotifyManager()->RemoveListener(selected);
    SetOpenObjectInEditorHandler({});
    EXPECT_EQ(opened.join(u','), QString::fromLatin1(c.opened));
    QStringList library;
    for (const QString& call : main.calls)
      if (call.startsWith(QLatin1String("SelectLibraryElement("))) library << call;
    EXPECT_EQ(library, *c.library ? QStringList{QStringLiteral("SelectLibraryElement(%1)").arg(vmodel::Key(Find(QString::fromLatin1(c.library)).Get()))}
                                  : QStringList{});
    EXPECT_EQ(selected->lines, c.selects);
  }
}

// An entry's context menu is its element's own item's, with what a dialog that only reads offers:
// no delete, cut, paste or new element; the chosen command runs on the entry's element.
TEST_F(ObjectUsageTest, AnEntryOffersItsElementsCommandsThatOnlyRead) {
  struct Case {
    const char* root;
    int page;
    const char* entry;
  } cases[] = {{"/Interfaces/SpeedIf", kReferencing, ""}, {"/Components/Display", kReferencing, ""},
               {"/Interfaces/SpeedIf", kReferenced, "Speed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.entry);
    QList<int> offered;
    VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      QAction* usage = nullptr;
      for (QAction* a : menu->actions())
        if (a->data().isValid()) {
          offered << a->data().toInt();
          if (a->data().toInt() == int(cmd::kObjectUsage)) usage = a;
        }
      return usage;
    });
    QStringList nested;
    Run(QString::fromLatin1(c.root), [&](VObjectUsageDialog* d) {
      ScopedDialogScript script([&](QDialog* inner) {
        if (auto* u = dynamic_cast<VObjectUsageDialog*>(inner)) nested << u->Sheet()->UsagePage(0)->Tree()->topLevelItem(0)->text(0);
      });
      TabsOf(d->Sheet())->setCurrentIndex(c.page);
      PageUsageObjectUsage* page = d->Sheet()->UsagePage(c.page);
      QTreeWidgetItem* item = page->Tree()->topLevelItem(0);
      if (*c.entry) item = Child(Expand(item), QString::fromLatin1(c.entry));
      ASSERT_TRUE(item);
      page->ShowContextMenu(item, QPoint());
    });
    SetPopupMenuRunner(previous);
    EXPECT_TRUE(offered.contains(int(cmd::kObjectUsage)));
    EXPECT_TRUE(offered.contains(int(cmd::kProperties)));
    for (unsigned refused : {cmd::kDelete, cmd::kCut, cmd::kPaste, cmd::kCopy, cmd::kLock})
      EXPECT_FALSE(offered.contains(int(refused))) << refused;
    // Object usage of the entry's element: a data element's is its interface's.
    EXPECT_EQ(nested, QStringList{QString::fromLatin1(c.root).section(u'/', -1)});
  }
}

// Properties of an entry runs the entry's element's own item: a data element's is its
// interface's, whose sheet opens; an entry of a kind without an item opens the sheet of its kind.
TEST_F(ObjectUsageTest, PropertiesOfAnEntryOpenTheSheetOfTheElementItStandsFor) {
  InitPropertySheets();
  const struct {
    const char* entry;
    const char* sheet;
    const char* shows;
  } cases[] = {
      {"SpeedIf::Speed", "VPortInterfacePropSheet", "SpeedIf"},
      {"Mappings", "VDataTypeMappingSetPropSheet", "Mappings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    QStringList opened;
    Run("/Types/Speed", [&](VObjectUsageDialog* d) {
      ScopedDialogScript script([&](QDialog* inner) {
        QString shows;
        if (auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(inner); sheet && sheet->GetDlgData())
          shows = sheet->GetDlgData()->GetName();
        opened << QString::fromLatin1(inner->metaObject()->className()) + " " + shows;
        Click(inner, kIdCancel);
      });
      PageUsageObjectUsage* page = d->Sheet()->UsagePage(kReferencing);
      QTreeWidgetItem* item = Child(Expand(page->Tree()->topLevelItem(0)), QString::fromLatin1(c.entry));
      ASSERT_TRUE(item);
      page->Tree()->setCurrentItem(item);
      page->RunCommand(ctl::kPropertiesCommand);
    });
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.sheet) + " " + c.shows});
    EXPECT_EQ(events->batches, 0);
  }
}

}  // namespace
