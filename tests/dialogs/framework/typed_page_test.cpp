// The typed pages of every registered sheet, on the elements of tests/data/arxml/sheets: opening
// the sheet and showing each page marks no page modified; typing into a page's name edit does. The
// same for the typed pages of the child a list page shows beside its list.
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/typed_page.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

class TypedPageTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("sheets");
    fixtureFiles = QDir(QStringLiteral(MR_TEST_DATA "/arxml/sheets"))
                       .entryList({QStringLiteral("*.arxml")}, QDir::Files, QDir::Name);
    DialogTest::SetUp();
    InitPropertySheets();
  }
  ComPtr<IElement> ElementOf(const VSheetRegistration& r) {
    ComPtr<ICollection> all;
    if (FAILED(t.Root()->GetElementsOfKind(r.kind, &all)) || !all) return nullptr;
    int count = 0;
    all->GetCount(&count);
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e;
      if (SUCCEEDED(all->GetItem(i, &e)) && e && (r.subKind < 0 || SheetSubKindOf(e.Get()) == r.subKind)) return e;
    }
    return nullptr;
  }
};

TEST_F(TypedPageTest, ShowingAPageMarksNothingModifiedAndTypingTheNameDoes) {
  int pagesSeen = 0, typed = 0, nestedSeen = 0, nestedTyped = 0;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    const ComPtr<IElement> element = ElementOf(r);
    if (!element) continue;
    SCOPED_TRACE(r.name.toStdString());
    ScriptFirst([&](QDialog* d) {
      if (QTabWidget* tabs = TabsOf(d))
        for (int i = 0; i < tabs->count(); ++i) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
        }
      for (QWidget* w : d->findChildren<QWidget*>()) {
        auto* page = dynamic_cast<VFieldPage*>(w);
        if (!page || !page->IsInitialised()) continue;
        ++pagesSeen;
        EXPECT_FALSE(page->IsModified()) << page->metaObject()->className();
        QLineEdit* name = page->NameEditControl();
        if (!name || !name->isEnabled() || name->isReadOnly()) continue;
        page->GetSheet()->ActivateControl(page->NameEdit());
        QApplication::processEvents();
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral("X"));
        EXPECT_TRUE(page->IsModified()) << page->metaObject()->className();
        ++typed;
      }
      // The pages of the child shown beside a list: the same, on the list's tab.
      for (QWidget* w : d->findChildren<QWidget*>()) {
        auto* page = dynamic_cast<VFieldPageOf<VMerovanDataNestedPropPage>*>(w);
        if (!page || !page->IsInitialised() || !page->GetDlgData()) continue;
        ++nestedSeen;
        EXPECT_FALSE(page->IsModified()) << page->metaObject()->className();
        QLineEdit* name = page->NameEditControl();
        if (!name || !name->isEnabled() || name->isReadOnly()) continue;
        if (QTabWidget* tabs = TabsOf(d))
          for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(page)) tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral("X"));
        EXPECT_TRUE(page->IsModified()) << page->metaObject()->className();
        ++nestedTyped;
      }
      Click(d, kIdCancel);
    });
    RunPropertySheet(element.Get(), -1, nullptr);
  }
  // The unit, string, record, implementation value, type reference, data reference, constant,
  // data constraint, compu method, base type and array pages, among others.
  EXPECT_GE(pagesSeen, 15);
  EXPECT_GE(typed, 15);
  // The record, structure and union elements, the data elements, the interface mappings, ...
  EXPECT_GE(nestedSeen, 8);
  EXPECT_GE(nestedTyped, 8);
}

}  // namespace
