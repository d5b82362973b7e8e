// Every list page of owned children in the sheets of the one sheet registry, on the elements of
// tests/data/arxml/sheets: New, Copy and Delete change the list only, Cancel then leaves the model
// and the files as they were, and New with OK makes the one child in one change set. Every list of
// children in an order of their own likewise, with the moves: New, Copy where offered, up or down
// and Delete change the list only, Cancel leaves everything as it was, and a new child moved to
// the top with OK is made there in one change set (children without names of their own, the
// scales of a compu method, among them). Every page over a field of rows likewise: Remove changes the list
// only, Cancel leaves everything as it was, and Remove with OK deletes the one element in one
// change set. Every list of children edited in pop-up sheets likewise: New (the pop-up ended with
// OK), Edit (ended with Cancel) and Delete change the list only, Cancel leaves everything as it
// was, New with OK makes the one child in one change set, and Edit ended with OK without a change
// writes nothing. Every grid of children edited in place in those pop-up sheets likewise: New, a
// move and Delete change the grid and its field only, Cancel leaves everything as it was.
#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <typeinfo>

#include "core/bo/short_names.h"
#include "dialog_fixture.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/impltypes/impl_record_type.h"
#include "dialogs/framework/in_place_child_grid.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/ordered_list_page.h"
#include "dialogs/framework/popup_child_list.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/row_list_page.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

class EveryListPageTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("sheets");
    fixtureFiles = QDir(QStringLiteral(MR_TEST_DATA "/arxml/sheets"))
                       .entryList({QStringLiteral("*.arxml")}, QDir::Files, QDir::Name);
    DialogTest::SetUp();
    InitPropertySheets();
    KeepOriginals();
    schemaBefore = ContentModelIssues(QDir(dir.path()), fixtureFiles);
  }

  // Saves the workspace: what the sheets stored is still what the content model accepts.
  void ExpectSavedFilesAccepted() {
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    const QStringList added = NewContentModelIssues(schemaBefore, ContentModelIssues(QDir(dir.path()), fixtureFiles));
    EXPECT_TRUE(added.isEmpty()) << added.join("\n").toStdString();
  }

  // The elements of the registration's kind the tests run: the first one (every_sheet_test requires
  // it), then those of the package "Lists", whose lists of children are of another form (children
  // without names of their own).
  std::vector<ComPtr<IElement>> ElementsOf(const VSheetRegistration& r) {
    std::vector<ComPtr<IElement>> elements;
    ComPtr<ICollection> all;
    if (FAILED(t.Root()->GetElementsOfKind(r.kind, &all)) || !all) return elements;
    int count = 0;
    all->GetCount(&count);
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e;
      if (FAILED(all->GetItem(i, &e)) || !e || (r.subKind >= 0 && SheetSubKindOf(e.Get()) != r.subKind)) continue;
      if (elements.empty() || mr::objsrv::PathOf(e.Get()).startsWith(QLatin1String("/Lists/"))) elements.push_back(e);
    }
    return elements;
  }

  QMap<QString, QStringList> schemaBefore;
};

// The list pages of the sheet, in the order of its tabs.
std::vector<VPrototypeListPage*> ListPagesOf(QDialog* d) {
  std::vector<VPrototypeListPage*> pages;
  for (QWidget* w : d->findChildren<QWidget*>())
    if (auto* page = dynamic_cast<VPrototypeListPage*>(w); page && page->Field()) pages.push_back(page);
  return pages;
}

// The pages over a field of rows, in the order of the sheet's tabs.
std::vector<VRowListPage*> RowPagesOf(QDialog* d) {
  std::vector<VRowListPage*> pages;
  for (QWidget* w : d->findChildren<QWidget*>())
    if (auto* page = dynamic_cast<VRowListPage*>(w)) pages.push_back(page);
  return pages;
}

int ShownRowsOf(VRowListPage* page) {
  int shown = 0;
  if (VRowList* field = page->Field())
    for (VFieldRow* row : field->Rows()) shown += row->Shown() ? 1 : 0;
  return shown;
}

// Selects the list's first row and clicks the page's Remove: the change in the list's rows, or no
// value when the page offers no Remove then.
std::optional<int> RemoveFirstRow(VRowListPage* page) {
  VAdvancedListCtrl* list = page->List();
  if (!list || list->GetItemCount() == 0 || page->RemoveButton() == -1) return std::nullopt;
  list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QApplication::processEvents();
  auto* b = page->findChild<QAbstractButton*>(QString::number(page->RemoveButton()));
  if (!b || !b->isEnabled()) return std::nullopt;
  const int before = list->GetItemCount();
  b->click();
  QApplication::processEvents();
  return list->GetItemCount() - before;
}

// Shows the tab that holds the page.
void ShowPage(QDialog* d, QWidget* page) {
  QTabWidget* tabs = TabsOf(d);
  if (!tabs) return;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i) == page || tabs->widget(i)->isAncestorOf(page)) tabs->setCurrentIndex(i);
  QApplication::processEvents();
}

// The page's own button (the child sheet beside the list has buttons of the same ids).
QAbstractButton* PageOwnButtonOf(QWidget* page, int id) {
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>(QString::number(id))) {
    QWidget* w = b->parentWidget();
    while (w && w != page && !qobject_cast<VMerovanDataNestedPropSheet*>(w)) w = w->parentWidget();
    if (w == page) return b;
  }
  return nullptr;
}

// Clicks the button when the page offers it now: the change in the list's rows, or no value.
std::optional<int> ClickAndCount(VPrototypeListPage* page, int id) {
  QAbstractButton* b = PageOwnButtonOf(page, id);
  if (!b || !b->isEnabled()) return std::nullopt;
  const int before = page->List()->GetItemCount();
  b->click();
  QApplication::processEvents();
  return page->List()->GetItemCount() - before;
}

// Whether the page is on one of the sheet's tabs (a sheet keeps pages it does not show now: the
// scales of the directions or the category a compu method does not use).
bool OnATab(QDialog* d, QWidget* page) {
  QTabWidget* tabs = TabsOf(d);
  if (!tabs) return true;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i) == page || tabs->widget(i)->isAncestorOf(page)) return true;
  return false;
}

// The lists of children in an order of their own on the sheet's tabs, in the order of the tabs.
std::vector<VOrderedListPage*> OrderedPagesOf(QDialog* d) {
  std::vector<VOrderedListPage*> pages;
  for (QWidget* w : d->findChildren<QWidget*>())
    if (auto* page = dynamic_cast<VOrderedListPage*>(w); page && OnATab(d, page)) pages.push_back(page);
  return pages;
}

// The names the list shows, row by row, and whether "Index" counts the rows from 0.
QStringList RowNames(const VOrderedListPage* page) {
  QStringList names;
  for (int row = 0; row < page->List()->GetItemCount(); ++row) names << page->List()->GetItemText(row, 1);
  return names;
}
bool IndexCountsRows(const VOrderedListPage* page) {
  for (int row = 0; row < page->List()->GetItemCount(); ++row)
    if (page->List()->GetItemText(row, 0) != QString::number(row)) return false;
  return true;
}

// The copy button of a list of children in an order of their own that offers one (the bitfield
// scales), of the id of the list pages' copy.
constexpr int kCopyOfOrderedList = VPrototypeListPage::kCopy;

// Whether the list's children have no names of their own (the scales of a compu method): the
// name column then shows another of their texts.
bool IsUnnamedList(const VOrderedListPage* page) {
  const VDialogData* child = child_rows::ChildOf(page->List(), 0);
  return child && child->GetName().isEmpty();
}

// The references a new child needs before the list may move on (its data type, or that of the
// type reference a structure's element is), each given the first element its selection offers,
// as the user would choose it.
void ChooseFirstTargets(VDialogData* data) {
  if (!data) return;
  for (VBoundField* f : data->BoundFields())
    if (auto* ref = dynamic_cast<VRefField*>(f); ref && !ref->Get() && !ref->CollectCandidates().empty())
      ref->Set(ref->CollectCandidates().front());
  if (auto* element = dynamic_cast<VCompositeElementImplDlgData*>(data)) ChooseFirstTargets(element->type.Get());
}
void ChooseFirstTargets(const VOrderedListPage* page) {
  ChooseFirstTargets(child_rows::ChildOf(page->List(), page->SelectedRow()));
}

// Clicks a row of the list as the user does.
void ClickRow(const VOrderedListPage* page, int row) {
  VSelectionNotifyListCtrl* list = page->List();
  const QRect rect = list->visualRect(list->model()->index(row, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QApplication::processEvents();
}

// Clicks the button when the page offers it now: the change in the list's rows, or no value.
std::optional<int> ClickAndCount(VOrderedListPage* page, int id) {
  QAbstractButton* b = PageOwnButtonOf(page, id);
  if (!b || !b->isEnabled()) return std::nullopt;
  const int before = page->List()->GetItemCount();
  b->click();
  QApplication::processEvents();
  return page->List()->GetItemCount() - before;
}

// Whether the change set made the new child of that name first among the owner's children: a
// child of its own name, or (the fields of a record value, which have no names and are told apart
// by their places) a field made below the owner while the first field took the label.
bool MadeFirst(IElement* owner, const QString& name, const QStringList& lines) {
  const QString path = mr::objsrv::PathOf(owner);
  if (lines.join("\n").contains("created " + path + "/" + name)) return true;
  ComPtr<ICollection> fields;
  if (!lines.contains("created " + path + "/") ||
      FAILED(owner->GetChildrenOfKind(mr::objsrv::kind::kRecordElementValue, &fields)) || !fields)
    return false;
  ComPtr<IElement> first;
  QVariant label;
  return SUCCEEDED(fields->GetItem(1, &first)) && first && SUCCEEDED(first->GetProperty(mr::objsrv::Prop::Label, &label)) &&
         label.toString() == name;
}

// A new child of these kinds cannot be left before the user chose what it needs (the two
// interfaces of an interface mapping): Copy, Delete and OK refuse it with a message.
bool NeedsChoicesFirst(const VPrototypeListPage* page) {
  return page->Field()->ChildKind() == mr::objsrv::kind::kPortInterfaceMapping;
}

int ChildCount(IElement* owner, int kind) {
  ComPtr<ICollection> children;
  int count = 0;
  if (SUCCEEDED(owner->GetChildrenOfKind(kind, &children)) && children) children->GetCount(&count);
  return count;
}

// The lists of children edited in pop-up sheets, in the order of the sheet's tabs.
std::vector<VPopupChildList*> PopupListsOf(QDialog* d) {
  std::vector<VPopupChildList*> lists;
  for (VPopupChildList* list : d->findChildren<VPopupChildList*>())
    if (list->Field() && list->List()) lists.push_back(list);
  return lists;
}

// Clicks the list's button when it is offered now: the change in the list's rows, or no value.
std::optional<int> ClickAndCount(VPopupChildList* list, int id) {
  QWidget* page = list->List()->parentWidget();
  while (page && !dynamic_cast<VMerovanDataPropPage*>(page)) page = page->parentWidget();
  auto* b = page ? page->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
  if (!b || !b->isEnabled()) return std::nullopt;
  const int before = list->List()->GetItemCount();
  b->click();
  QApplication::processEvents();
  return list->List()->GetItemCount() - before;
}

// A pop-up sheet of a new child: its short name typed into the name edit, then OK.
void NameAndOk(QDialog* popup, const QString& name) {
  for (QLineEdit* e : popup->findChildren<QLineEdit*>())
    if (e->isVisible() && e->isEnabled() && e->maxLength() == kMaxShortNameLength) {
      e->setText(name);
      break;
    }
  Click(popup, kIdOk);
}

TEST_F(EveryListPageTest, NewCopyAndDeleteChangeOnlyTheListAndCancelLeavesTheModelAndTheFiles) {
  int pagesSeen = 0, fullRounds = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      SCOPED_TRACE(r.name.toStdString());
      ResetEvents();
      ScriptFirst([&](QDialog* d) {
        for (VPrototypeListPage* page : ListPagesOf(d)) {
          ++pagesSeen;
          SCOPED_TRACE(r.name.toStdString() + " list " + std::to_string(page->Field()->ListId()));
          ShowPage(d, page);
          const std::optional<int> made = ClickAndCount(page, VPrototypeListPage::kNew);
          if (made) {
            EXPECT_EQ(*made, 1);
          }
          if (NeedsChoicesFirst(page)) continue;
          const std::optional<int> copied = ClickAndCount(page, VPrototypeListPage::kCopy);
          if (copied) {
            EXPECT_EQ(*copied, 1);
          }
          const std::optional<int> deleted = ClickAndCount(page, VPrototypeListPage::kDelete);
          if (deleted) {
            EXPECT_EQ(*deleted, -1);
          }
          if (made && copied && deleted) ++fullRounds;
          EXPECT_EQ(static_cast<int>(page->Field()->Children().size()), page->List()->GetItemCount());
        }
        Click(d, kIdCancel);
      });
      EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
  }
  // The sender-receiver (data elements, mode groups), NV data, mode switch, calibration and
  // trigger interfaces.
  EXPECT_GE(pagesSeen, 6);
  EXPECT_GE(fullRounds, 4);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

TEST_F(EveryListPageTest, NewWithOkMakesTheOneChildInOneChangeSet) {
  int made = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      // One run of the sheet per list page: the page at `index` makes a child.
      for (std::size_t index = 0;; ++index) {
        SCOPED_TRACE(r.name.toStdString() + " page " + std::to_string(index));
        bool found = false, clicked = false;
        int kind = -1, before = 0;
        QString name;
        ResetEvents();
        ScriptFirst([&](QDialog* d) {
          const std::vector<VPrototypeListPage*> pages = ListPagesOf(d);
          if (index >= pages.size()) {
            Click(d, kIdCancel);
            return;
          }
          found = true;
          VPrototypeListPage* page = pages[index];
          kind = page->Field()->ChildKind();
          before = ChildCount(element.Get(), kind);
          ShowPage(d, page);
          clicked = !NeedsChoicesFirst(page) && ClickAndCount(page, VPrototypeListPage::kNew) == 1;
          if (clicked) name = page->Field()->Children().back()->GetName();
          Click(d, clicked ? kIdOk : kIdCancel);
        });
        const int result = RunPropertySheet(element.Get(), -1, nullptr);
        if (!found) break;
        if (!clicked) continue;
        ++made;
        EXPECT_EQ(result, kModalOk) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(ChildCount(element.Get(), kind), before + 1);
        EXPECT_EQ(events->batches, 1);
        EXPECT_TRUE(events->lines.join("\n").contains("created " + mr::objsrv::PathOf(element.Get()) + "/" + name))
            << events->lines.join("\n").toStdString();
        ExpectSavedFilesAccepted();
      }
    }
  }
  EXPECT_GE(made, 4);
}

TEST_F(EveryListPageTest, NewMoveAndDeleteInAnOrderedListChangeOnlyTheListAndCancelLeavesTheModelAndTheFiles) {
  int pagesSeen = 0, moved = 0, unnamed = 0, copies = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      SCOPED_TRACE(mr::objsrv::PathOf(element.Get()).toStdString());
      ResetEvents();
      ScriptFirst([&](QDialog* d) {
        for (VOrderedListPage* page : OrderedPagesOf(d)) {
          ++pagesSeen;
          ShowPage(d, page);
          EXPECT_TRUE(IndexCountsRows(page)) << RowNames(page).join(",").toStdString();
          EXPECT_EQ(ClickAndCount(page, VOrderedListPage::kNew), 1);
          ChooseFirstTargets(page);
          if (const std::optional<int> copied = ClickAndCount(page, kCopyOfOrderedList)) {
            EXPECT_EQ(*copied, 1);
            ++copies;
          }
          unnamed += IsUnnamedList(page) ? 1 : 0;
          ASSERT_GE(page->List()->GetItemCount(), 2);
          // The first row goes down one place: the two rows change places, "Index" follows.
          const QStringList before = RowNames(page);
          ClickRow(page, 0);
          EXPECT_EQ(ClickAndCount(page, VOrderedListPage::kMoveDown), 0);
          QStringList expected = before;
          expected.swapItemsAt(0, 1);
          EXPECT_EQ(RowNames(page), expected);
          EXPECT_TRUE(IndexCountsRows(page));
          if (RowNames(page) == expected) ++moved;
          // And back up.
          EXPECT_EQ(ClickAndCount(page, VOrderedListPage::kMoveUp), 0);
          EXPECT_EQ(RowNames(page), before);
          EXPECT_EQ(ClickAndCount(page, VOrderedListPage::kDelete), -1);
          EXPECT_TRUE(IndexCountsRows(page));
        }
        Click(d, kIdCancel);
      });
      EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
  }
  // The application record type's elements, the structure's and the union's; the compu method's
  // scales of each direction and its bitfield scales, which have no names and of which the
  // bitfield scales are copied.
  EXPECT_GE(pagesSeen, 6);
  EXPECT_EQ(moved, pagesSeen);
  EXPECT_GE(unnamed, 3);
  EXPECT_GE(copies, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

TEST_F(EveryListPageTest, ANewChildMovedToTheTopWithOkIsMadeThereInOneChangeSet) {
  int made = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      for (std::size_t index = 0;; ++index) {
        SCOPED_TRACE(mr::objsrv::PathOf(element.Get()).toStdString() + " page " + std::to_string(index));
        bool found = false, clicked = false;
        QString name;
        QStringList shown;
        ResetEvents();
        ScriptFirst([&](QDialog* d) {
          const std::vector<VOrderedListPage*> pages = OrderedPagesOf(d);
          if (index >= pages.size()) {
            Click(d, kIdCancel);
            return;
          }
          found = true;
          VOrderedListPage* page = pages[index];
          ShowPage(d, page);
          clicked = ClickAndCount(page, VOrderedListPage::kNew) == 1;
          ChooseFirstTargets(page);
          // The new child is the selected last row: up to the top.
          for (int up = page->List()->GetItemCount() - 1; clicked && up > 0; --up)
            clicked = ClickAndCount(page, VOrderedListPage::kMoveUp) == 0;
          if (clicked) {
            name = IsUnnamedList(page) ? QString() : RowNames(page).front();
            shown = RowNames(page);
          }
          Click(d, clicked ? kIdOk : kIdCancel);
        });
        const int result = RunPropertySheet(element.Get(), -1, nullptr);
        if (!found) break;
        ASSERT_TRUE(clicked);
        ++made;
        EXPECT_EQ(result, kModalOk) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(events->batches, 1);
        // A child without a name of its own is the one element made, below the element.
        if (name.isEmpty()) {
          EXPECT_EQ(events->lines.filter(QRegularExpression(QStringLiteral("^created "))).size(), 1)
              << events->lines.join("\n").toStdString();
        }
        EXPECT_TRUE(name.isEmpty() ? events->lines.join("\n").contains("created " + mr::objsrv::PathOf(element.Get()) + "/")
                                   : MadeFirst(element.Get(), name, events->lines))
            << events->lines.join("\n").toStdString();
        // Opened again, the sheet lists the children as they were left: the new one first.
        QStringList reopened;
        ScriptFirst([&](QDialog* d) {
          const std::vector<VOrderedListPage*> pages = OrderedPagesOf(d);
          if (index < pages.size()) {
            ShowPage(d, pages[index]);
            reopened = RowNames(pages[index]);
          }
          Click(d, kIdCancel);
        });
        RunPropertySheet(element.Get(), -1, nullptr);
        EXPECT_EQ(reopened, shown);
        ExpectSavedFilesAccepted();
      }
    }
  }
  EXPECT_GE(made, 3);
}

// The page that holds the nested sheet's frame (a sheet's page or a nested sheet's).
QWidget* PageOfFrame(QWidget* frame) {
  for (QWidget* w = frame->parentWidget(); w; w = w->parentWidget())
    if (dynamic_cast<VMerovanDataPropPage*>(w) || dynamic_cast<VMerovanDataNestedPropPage*>(w)) return w;
  return nullptr;
}

// Why the tests above leave a list beside a nested sheet alone (empty: they run it).
QString WhyNotRun(QWidget* page) {
  if (auto* list = dynamic_cast<VPrototypeListPage*>(page)) return list->Field() ? QString() : QStringLiteral("no field");
  if (dynamic_cast<VOrderedListPage*>(page)) return {};
  // A port's com specs follow its interface's elements: the list makes and deletes none.
  if (dynamic_cast<VPortComSpecListPropPage*>(page) || dynamic_cast<VPortComSpecListNestedPropPage*>(page))
    return QStringLiteral("follows the interface");
  return QStringLiteral("unknown list page");
}

TEST_F(EveryListPageTest, EveryListBesideANestedSheetIsOneTheseTestsRunOrNamedWithItsReason) {
  QStringList unknown;
  int run = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      ScriptFirst([&](QDialog* d) {
        for (QWidget* frame : d->findChildren<QWidget*>(QString::number(nested_page::kSheetFrame))) {
          QWidget* page = PageOfFrame(frame);
          const QString why = page ? WhyNotRun(page) : QStringLiteral("no page");
          if (why.isEmpty())
            ++run;
          else if (why == QLatin1String("unknown list page") || why == QLatin1String("no field") || !page)
            unknown << r.name + ": " + (page ? QString::fromLatin1(typeid(*page).name()) : QString()) + " (" + why + ")";
        }
        Click(d, kIdCancel);
      });
      EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
    }
  }
  EXPECT_TRUE(unknown.isEmpty()) << unknown.join("\n").toStdString();
  // The interface lists, the interface mappings, the blueprint port's com specs, the record,
  // structure and union elements.
  EXPECT_GE(run, 10);
}

TEST_F(EveryListPageTest, RemoveOnARowPageChangesOnlyTheListAndCancelLeavesTheModelAndTheFiles) {
  int pagesSeen = 0, removed = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      SCOPED_TRACE(r.name.toStdString());
      ResetEvents();
      ScriptFirst([&](QDialog* d) {
        for (VRowListPage* page : RowPagesOf(d)) {
          ++pagesSeen;
          SCOPED_TRACE(r.name.toStdString() + " rows " + std::to_string(page->ListId()));
          ShowPage(d, page);
          EXPECT_EQ(page->ShownRowCount(), ShownRowsOf(page));
          if (const std::optional<int> change = RemoveFirstRow(page)) {
            EXPECT_EQ(*change, -1);
            ++removed;
          }
          EXPECT_EQ(page->ShownRowCount(), ShownRowsOf(page));
        }
        Click(d, kIdCancel);
      });
      EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
  }
  // The mapping set's mode request type maps and data type maps.
  EXPECT_GE(pagesSeen, 2);
  EXPECT_GE(removed, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

TEST_F(EveryListPageTest, RemoveWithOkDeletesTheOneElementInOneChangeSet) {
  int deleted = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      for (std::size_t index = 0;; ++index) {
        SCOPED_TRACE(r.name.toStdString() + " page " + std::to_string(index));
        bool found = false, clicked = false;
        int kind = -1, before = 0;
        ResetEvents();
        ScriptFirst([&](QDialog* d) {
          const std::vector<VRowListPage*> pages = RowPagesOf(d);
          if (index >= pages.size()) {
            Click(d, kIdCancel);
            return;
          }
          found = true;
          VRowListPage* page = pages[index];
          ShowPage(d, page);
          kind = page->Field() ? page->Field()->RowKind() : -1;
          before = ChildCount(element.Get(), kind);
          clicked = RemoveFirstRow(page) == -1;
          Click(d, clicked ? kIdOk : kIdCancel);
        });
        const int result = RunPropertySheet(element.Get(), -1, nullptr);
        if (!found) break;
        if (!clicked) continue;
        ++deleted;
        EXPECT_EQ(result, kModalOk) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(ChildCount(element.Get(), kind), before - 1);
        EXPECT_EQ(events->batches, 1);
        ExpectSavedFilesAccepted();
      }
    }
  }
  EXPECT_GE(deleted, 1);
}

// The sheet runs `outer`; a sheet it opens (a child's pop-up) runs the current `popup`.
struct NestedScript {
  std::function<void(QDialog*)> outer;
  std::function<void(QDialog*)> popup;
  int depth = 0;
  void operator()(QDialog* d) {
    ++depth;
    if (depth == 1) {
      if (outer) outer(d);
    } else if (popup) {
      popup(d);
    }
    --depth;
  }
};

TEST_F(EveryListPageTest, NewEditAndDeleteInAPopUpListChangeOnlyTheListAndCancelLeavesTheModelAndTheFiles) {
  int listsSeen = 0, fullRounds = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      SCOPED_TRACE(r.name.toStdString());
      ResetEvents();
      auto script = std::make_shared<NestedScript>();
      script->outer = [&](QDialog* d) {
        for (VPopupChildList* list : PopupListsOf(d)) {
          ++listsSeen;
          SCOPED_TRACE(r.name.toStdString() + " list " + std::to_string(list->Field()->ListId()));
          ShowPage(d, list->List());
          const std::size_t children = list->Field()->Children().size();
          script->popup = [](QDialog* p) { NameAndOk(p, QStringLiteral("MadeInPopup")); };
          const std::optional<int> made = ClickAndCount(list, VPopupChildList::kNew);
          if (made) {
            EXPECT_EQ(*made, 1);
            EXPECT_EQ(list->Field()->Children().size(), children + 1);
          }
          // The new child is selected: its pop-up ended with Cancel changes nothing.
          script->popup = [](QDialog* p) { Click(p, kIdCancel); };
          const std::optional<int> edited = ClickAndCount(list, VPopupChildList::kEdit);
          if (edited) {
            EXPECT_EQ(*edited, 0);
          }
          script->popup = nullptr;
          const std::optional<int> deleted = ClickAndCount(list, VPopupChildList::kDelete);
          if (deleted) {
            EXPECT_EQ(*deleted, -1);
          }
          if (made && edited && deleted) ++fullRounds;
          EXPECT_EQ(static_cast<int>(list->Field()->Children().size()), list->List()->GetItemCount());
        }
        Click(d, kIdCancel);
      };
      Script([script](QDialog* d) { (*script)(d); });
      EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    }
  }
  // The client/server interface's application errors and operations.
  EXPECT_GE(listsSeen, 2);
  EXPECT_GE(fullRounds, 2);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// Clicks the grid's button when it is offered now: the change in the grid's rows, or no value.
std::optional<int> ClickAndCount(VInPlaceChildGrid* grid, int id) {
  QWidget* page = grid->Grid()->parentWidget();
  while (page && !dynamic_cast<VMerovanDataPropPage*>(page)) page = page->parentWidget();
  auto* b = page ? page->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
  if (!b || !b->isEnabled()) return std::nullopt;
  const int before = grid->Grid()->model()->rowCount();
  b->click();
  QApplication::processEvents();
  return grid->Grid()->model()->rowCount() - before;
}

// The grids of children edited in place sit in the pop-up sheets of children: in each, New, a
// move up of the new row and Delete change the grid and its field only; Cancel of the pop-up and
// of the sheet leaves the model and the files as they were.
TEST_F(EveryListPageTest, NewMoveAndDeleteInAGridEditedInPlaceChangeOnlyTheGridAndCancelLeavesEverything) {
  int gridsSeen = 0, fullRounds = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      SCOPED_TRACE(r.name.toStdString());
      ResetEvents();
      auto script = std::make_shared<NestedScript>();
      script->popup = [&](QDialog* p) {
        for (VInPlaceChildGrid* grid : p->findChildren<VInPlaceChildGrid*>()) {
          if (!grid->Field() || !grid->Grid()) continue;
          ++gridsSeen;
          ShowPage(p, grid->Grid());
          const std::size_t children = grid->Field()->Children().size();
          const std::optional<int> made = ClickAndCount(grid, VInPlaceChildGrid::kNew);
          if (made) {
            EXPECT_EQ(*made, 1);
            EXPECT_EQ(grid->Field()->Children().size(), children + 1);
          }
          // The new row is the current one: up by one, it stays among the rows.
          const std::optional<int> moved = ClickAndCount(grid, VInPlaceChildGrid::kMoveUp);
          if (moved) {
            EXPECT_EQ(*moved, 0);
          }
          const std::optional<int> deleted = ClickAndCount(grid, VInPlaceChildGrid::kDelete);
          if (deleted) {
            EXPECT_EQ(*deleted, -1);
          }
          if (made && moved && deleted) ++fullRounds;
          EXPECT_EQ(static_cast<int>(grid->Field()->Children().size()), grid->Grid()->model()->rowCount());
        }
        Click(p, kIdCancel);
      };
      script->outer = [&](QDialog* d) {
        for (VPopupChildList* list : PopupListsOf(d)) {
          if (list->List()->GetItemCount() == 0) continue;
          ShowPage(d, list->List());
          for (int row = 0; row < list->List()->GetItemCount(); ++row) {
            list->List()->selectionModel()->select(list->List()->model()->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            ClickAndCount(list, VPopupChildList::kEdit);
          }
        }
        Click(d, kIdCancel);
      };
      Script([script](QDialog* d) { (*script)(d); });
      EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    }
  }
  // The arguments of the client/server interface's operations.
  EXPECT_GE(gridsSeen, 1);
  EXPECT_GE(fullRounds, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

TEST_F(EveryListPageTest, NewInAPopUpListWithOkMakesTheOneChildInOneChangeSet) {
  int made = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      for (std::size_t index = 0;; ++index) {
        SCOPED_TRACE(r.name.toStdString() + " list " + std::to_string(index));
        bool found = false, clicked = false;
        int kind = -1, before = 0;
        ResetEvents();
        // Each run's child stays: the next one takes another name.
        const QString name = QStringLiteral("MadeInPopup%1").arg(index);
        auto script = std::make_shared<NestedScript>();
        script->popup = [name](QDialog* p) { NameAndOk(p, name); };
        script->outer = [&](QDialog* d) {
          const std::vector<VPopupChildList*> lists = PopupListsOf(d);
          if (index >= lists.size()) {
            Click(d, kIdCancel);
            return;
          }
          found = true;
          VPopupChildList* list = lists[index];
          kind = list->Field()->ChildKind();
          before = ChildCount(element.Get(), kind);
          ShowPage(d, list->List());
          clicked = ClickAndCount(list, VPopupChildList::kNew) == 1;
          Click(d, clicked ? kIdOk : kIdCancel);
        };
        Script([script](QDialog* d) { (*script)(d); });
        const int result = RunPropertySheet(element.Get(), -1, nullptr);
        if (!found) break;
        if (!clicked) continue;
        ++made;
        EXPECT_EQ(result, kModalOk) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(ChildCount(element.Get(), kind), before + 1);
        EXPECT_EQ(events->batches, 1);
        EXPECT_TRUE(events->lines.join("\n").contains("created " + mr::objsrv::PathOf(element.Get()) + "/" + name))
            << events->lines.join("\n").toStdString();
        ExpectSavedFilesAccepted();
      }
    }
  }
  EXPECT_GE(made, 2);
}

TEST_F(EveryListPageTest, EditInAPopUpListEndedWithOkWithoutAChangeWritesNothing) {
  int edited = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    for (const ComPtr<IElement>& element : ElementsOf(r)) {
      SCOPED_TRACE(r.name.toStdString());
      ResetEvents();
      auto script = std::make_shared<NestedScript>();
      script->popup = [](QDialog* p) { Click(p, kIdOk); };
      bool any = false;
      script->outer = [&](QDialog* d) {
        for (VPopupChildList* list : PopupListsOf(d)) {
          if (list->List()->GetItemCount() == 0) continue;
          any = true;
          ShowPage(d, list->List());
          list->List()->selectionModel()->select(list->List()->model()->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          QApplication::processEvents();
          if (ClickAndCount(list, VPopupChildList::kEdit) == 0) ++edited;
        }
        Click(d, any ? kIdOk : kIdCancel);
      };
      Script([script](QDialog* d) { (*script)(d); });
      const int result = RunPropertySheet(element.Get(), -1, nullptr);
      if (!any) continue;
      EXPECT_EQ(result, kModalOk) << boxes.texts.join("|").toStdString();
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
  }
  // The client/server interface's operation.
  EXPECT_GE(edited, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

}  // namespace
