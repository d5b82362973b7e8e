// The package sheet on nested packages: creating beside packages of the same name elsewhere,
// renaming with read-only elements or referrers in the hierarchy, Cancel, the mask of the name.
#include <QApplication>

#include "package_fixture.h"

using mr::objsrv::Prop;

namespace {

constexpr int kNamePackageSheet = VPackagePropPage::kNameEdit;

QString FocusedId() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

class PackageSheetTest : public PackageTest {};

TEST_F(PackageSheetTest, NewPackagesBesideTheSameNamesElsewhere) {
  struct Case {
    const char* parent;   // null: the outermost level
    const char* name;
    const char* message;  // null: created
  } cases[] = {
      // "Types" stands below Doors and Lights; a third one below Ecus is fine.
      {"/Body/Ecus", "Types", nullptr},
      {"/Body/Doors", "Types", "Cannot save Package.\n\nThe workspace already contains an object with name 'Types'."},
      // Sibling names compare without regard to case, also against elements of the package.
      {"/Body/Doors/Blueprints", "doormaps",
       "Cannot save Package.\n\nThere already exists an object with name 'doormaps'."},
      {nullptr, "BETA", "Cannot save Package.\n\nThere already exists an object with name 'BETA'."},
      {nullptr, "Gamma", nullptr},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    ResetEvents();
    QString focus;
    Script([&](QDialog* d) {
      ReplaceText(d, kNamePackageSheet, c.name);
      Click(d, kIdOk);
      if (d->isVisible()) {
        focus = FocusedId();
        Click(d, kIdCancel);
      }
    });
    VPackagePropSheet sheet(nullptr, c.parent ? Item(c.parent) : nullptr, true);
    const int r = sheet.DoModal();
    const QString path = QString(c.parent ? c.parent : "") + "/" + c.name;
    if (c.message) {
      EXPECT_EQ(r, kModalCancel) << c.name;
      EXPECT_EQ(boxes.texts, QStringList({c.message})) << c.name;
      EXPECT_EQ(focus, QString::number(kNamePackageSheet)) << c.name;
      EXPECT_EQ(events->batches, 0) << c.name;
    } else {
      EXPECT_EQ(r, kModalOk) << c.name;
      EXPECT_TRUE(boxes.texts.isEmpty()) << c.name << boxes.texts.join("|").toStdString();
      ASSERT_TRUE(Find(path)) << c.name;
      EXPECT_EQ(events->batches, 1) << c.name;
    }
  }
  // The packages that were there keep their places.
  EXPECT_TRUE(Find("/Body/Doors/Types/Ampere"));
  EXPECT_TRUE(Find("/Body/Lights/Types/Ampere"));
}

TEST_F(PackageSheetTest, RenamesAreRefusedWhileTheHierarchyHoldsReadOnlyItems) {
  struct Case {
    const char* package;
    const char* renamed;  // the path it then has; null: refused with the hierarchy message
  } cases[] = {
      // Its unit is used by a compu method of the write-protected file.
      {"/Body/Lights/Types", nullptr},
      // It holds the package of the write-protected file.
      {"/Body", nullptr},
      // The same short name elsewhere, with nothing read-only: renamed.
      {"/Body/Doors/Types", "/Body/Doors/Kinds"},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    QString focus;
    Script([&](QDialog* d) {
      ReplaceText(d, kNamePackageSheet, "Kinds");
      Click(d, kIdOk);
      if (d->isVisible()) {
        focus = FocusedId();
        Click(d, kIdCancel);
      }
    });
    VPackagePropSheet sheet(Item(c.package), nullptr, true);
    sheet.DoModal();
    if (c.renamed) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << c.package << boxes.texts.join("|").toStdString();
      EXPECT_TRUE(Find(c.renamed)) << c.package;
      EXPECT_FALSE(Find(c.package)) << c.package;
    } else {
      EXPECT_EQ(boxes.texts,
                QStringList({"Cannot rename Package.\n\nPlease check following rules:\n- all items in the Package "
                             "hierarchy and all items referencing these items must be read-write"}))
          << c.package;
      EXPECT_EQ(focus, QString::number(kNamePackageSheet)) << c.package;
      EXPECT_TRUE(Find(c.package)) << c.package;
    }
  }
}

TEST_F(PackageSheetTest, TheDescriptionAloneIsStoredWithoutTheRenameChecks) {
  TypeIdRecorder notes;
  Script([&](QDialog* d) {
    EXPECT_EQ(EditOf(d, kNamePackageSheet)->text(), "Types");
    TabsOf(d)->setCurrentIndex(1);
    d->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit))->setPlainText("Light types");
    Click(d, kIdOk);
  });
  VPackagePropSheet sheet(Item("/Body/Lights/Types"), nullptr, true);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(TextOf(Find("/Body/Lights/Types").Get(), Prop::Description), "Light types");
  EXPECT_EQ(events->batches, 1);
  // An existing package: one property notification, no create notification.
  EXPECT_EQ(notes.types, QList<int>({101}));
}

TEST_F(PackageSheetTest, ANewPackageIsAnnouncedAndCancelLeavesNothing) {
  for (const int button : {kIdCancel, kIdOk}) {
    ResetEvents();
    TypeIdRecorder notes;
    QString caption;
    Script([&](QDialog* d) {
      caption = d->windowTitle();
      ReplaceText(d, kNamePackageSheet, "Seats");
      Click(d, button);
    });
    VPackagePropSheet sheet(nullptr, Item("/Body/Doors"), true);
    sheet.DoModal();
    EXPECT_EQ(caption, "New Package");
    const bool ok = button == kIdOk;
    EXPECT_EQ(bool(Find("/Body/Doors/Seats")), ok);
    EXPECT_EQ(events->batches, ok ? 1 : 0);
    EXPECT_EQ(notes.types, ok ? QList<int>({3, 101}) : QList<int>());
  }
}

TEST_F(PackageSheetTest, TheNameEditTakesAtMost128NameCharacters) {
  QString typed;
  Script([&](QDialog* d) {
    ReplaceText(d, kNamePackageSheet, QString(130, 'a') + "-b");
    typed = EditOf(d, kNamePackageSheet)->text();
    Click(d, kIdCancel);
  });
  VPackagePropSheet sheet(nullptr, nullptr, true);
  sheet.DoModal();
  EXPECT_EQ(typed, QString(128, 'a'));
}

TEST_F(PackageSheetTest, AnElementOfAnotherKindDoesNotOpen) {
  Script([&](QDialog* d) { ADD_FAILURE() << "opened " << d->windowTitle().toStdString(); });
  VPackagePropSheet sheet(Item("/Body/Doors/Types/Ampere"), nullptr, true);
  EXPECT_EQ(sheet.DoModal(), -1);
}

TEST_F(PackageSheetTest, APackageOfAWriteProtectedFileOpensReadOnly) {
  QString caption;
  bool nameReadOnly = false;
  Script([&](QDialog* d) {
    caption = d->windowTitle();
    nameReadOnly = EditOf(d, kNamePackageSheet)->isReadOnly();
    Click(d, kIdOk);
  });
  VPackagePropSheet sheet(Item("/Body/Locked"), nullptr, true);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(caption, "Package Locked (read-only)");
  EXPECT_TRUE(nameReadOnly);
  EXPECT_EQ(events->batches, 0);
}

}  // namespace
