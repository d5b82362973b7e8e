// Every sheet of the one sheet registry, on an element of its kind from a file written as other
// tools write them (tabs, no optional elements, empty elements in their short form): it opens at
// a size where every control has room (none cut off by the widgets around it), OK without a
// change writes nothing, and Cancel after an edit leaves the model and the files as they were.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QWidget>

#include "dialog_fixture.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"
#include "tests/util/control_fit.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

class EverySheetTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("sheets");
    // Every file of the folder: each area of sheets keeps its plain elements in a file of its own.
    fixtureFiles = QDir(QStringLiteral(MR_TEST_DATA "/arxml/sheets"))
                       .entryList({QStringLiteral("*.arxml")}, QDir::Files, QDir::Name);
    DialogTest::SetUp();
    InitPropertySheets();
    KeepOriginals();
  }


  // The first element of the registration's kind and sub-kind.
  ComPtr<IElement> ElementFor(const VSheetRegistration& r) {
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

  static QString Describe(const VSheetRegistration& r) {
    return QStringLiteral("%1 (kind %2, sub-kind %3)").arg(r.name).arg(r.kind).arg(r.subKind);
  }
};

// The controls (widgets with a control id) of the dialog that are shown without room: of no
// size, or smaller than the minimum they ask for.
QStringList CrushedControls(QWidget* dialog) {
  QStringList crushed;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    bool isId = false;
    w->objectName().toInt(&isId);
    if (!isId || !w->isVisible()) continue;
    if (w->width() <= 1 || w->height() <= 1 || w->width() < w->minimumWidth() || w->height() < w->minimumHeight())
      crushed << QStringLiteral("%1 %2x%3").arg(w->objectName()).arg(w->width()).arg(w->height());
  }
  return crushed;
}

TEST_F(EverySheetTest, EachOpensWithRoomForEveryControlAndOkWithoutAChangeWritesNothing) {
  ASSERT_FALSE(RegisteredSheets().empty());
  for (const VSheetRegistration& r : RegisteredSheets()) {
    SCOPED_TRACE(Describe(r).toStdString());
    const ComPtr<IElement> element = ElementFor(r);
    ASSERT_TRUE(element) << "the fixture has no element for " << Describe(r).toStdString();
    ASSERT_TRUE(HasElementPropertySheet(element.Get()));
    ResetEvents();
    boxes.texts.clear();
    QStringList crushed;
    bool opened = false;
    Script([&](QDialog* d) {
      if (opened) return;  // a sheet this one opens answers Cancel
      opened = true;
      // A label with a mnemonic names the control it leads to; without one its "&" would show.
      for (QLabel* l : d->findChildren<QLabel*>())
        if (QString(l->text()).remove(u"&&"_qs).contains(u'&') && !l->buddy()) crushed << u"a literal & in "_qs + l->text();
      if (QTabWidget* tabs = TabsOf(d)) {
        for (int i = 0; i < tabs->count(); ++i) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          for (const QString& c : CrushedControls(d)) crushed << tabs->tabText(i) + ": " + c;
          for (const QString& c : CutOffControls(d)) crushed << tabs->tabText(i) + ": cut off " + c;
        }
        tabs->setCurrentIndex(0);
      } else {
        crushed << CrushedControls(d) << CutOffControls(d);
      }
      // MR_SCREENSHOT_DIR keeps a picture of each sheet as it opened, to look at.
      if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QApplication::processEvents();
        d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(r.name + QStringLiteral("_%1.png").arg(r.subKind)));
      }
      Click(d, kIdOk);
    });
    EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalOk);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(crushed.isEmpty()) << crushed.join(", ").toStdString();
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

TEST_F(EverySheetTest, EachCancelledAfterAnEditLeavesTheModelAndTheFilesAsTheyWere) {
  for (const VSheetRegistration& r : RegisteredSheets()) {
    SCOPED_TRACE(Describe(r).toStdString());
    const ComPtr<IElement> element = ElementFor(r);
    ASSERT_TRUE(element);
    const QString path = mr::objsrv::PathOf(element.Get());
    ResetEvents();
    bool edited = false, opened = false;
    Script([&](QDialog* d) {
      if (opened) return;
      opened = true;
      // The first text the user may edit, on any page, gets a new character.
      for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!w->isEnabled()) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) {
          e->end(false);
          e->insert(QStringLiteral("7"));
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && !t->isReadOnly()) {
          t->insertPlainText(QStringLiteral("7"));
        } else {
          continue;
        }
        edited = true;
        break;
      }
      Click(d, kIdCancel);
    });
    EXPECT_EQ(RunPropertySheet(element.Get(), -1, nullptr), kModalCancel);
    // The data mapping sheets show only conditions, which their own dialog edits.
    const bool textless = r.name == QLatin1String("VDataElementPropSheet") || r.name == QLatin1String("VOperationElementPropSheet");
    EXPECT_TRUE(edited || textless);
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(Find(path)) << path.toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// Every switch, choice and option of every page changed as a user might, then OK: what the
// sheet stores must be a file the content model accepts, whatever the sheet's kind.
TEST_F(EverySheetTest, EachOkAfterChangingEveryChoiceSavesFilesTheContentModelAccepts) {
  const QDir folder(dir.path());
  const QMap<QString, QStringList> before = ContentModelIssues(folder, fixtureFiles);
  QStringList broken, refused;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    SCOPED_TRACE(Describe(r).toStdString());
    // An earlier sheet's edit may have changed the only element of a sub-kind.
    const ComPtr<IElement> element = ElementFor(r);
    if (!element) continue;
    bool opened = false;
    Script([&](QDialog* d) {
      if (opened) return;  // what a change opens answers Cancel
      opened = true;
      QTabWidget* tabs = TabsOf(d);
      for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs) tabs->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* w : d->findChildren<QWidget*>()) {
          if (!w->isEnabled() || !w->isVisible()) continue;
          if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->click();
          } else if (auto* b = qobject_cast<QRadioButton*>(w); b && !b->isChecked()) {
            b->click();
          } else if (auto* box = qobject_cast<QComboBox*>(w); box && box->count() > 1 && !box->isEditable()) {
            const int next = (box->currentIndex() + 1) % box->count();
            box->setCurrentIndex(next);
            emit box->activated(next);
          }
        }
      }
      Click(d, kIdOk);
    });
    if (RunPropertySheet(element.Get(), -1, nullptr) != kModalOk) {
      refused << r.name;  // a choice the sheet's checks refuse; nothing was stored
      continue;
    }
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    for (const QString& issue : NewContentModelIssues(before, ContentModelIssues(folder, fixtureFiles)))
      broken << Describe(r) + ": " + issue;
    if (!broken.isEmpty()) break;  // the first sheet that writes a wrong file is the one to look at
  }
  EXPECT_FALSE(ChangedFiles().isEmpty());
  // What was saved opens again.
  mr::objsrv::TestingModel again;
  EXPECT_EQ(again.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();
  // Most sheets take the changes; a sheet refusing is its checks at work, not a failure.
  EXPECT_LT(refused.size(), static_cast<int>(RegisteredSheets().size()) / 2) << refused.join(", ").toStdString();
}

}  // namespace
