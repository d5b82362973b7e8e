#pragma once
// The workspace of the package dialog tests: nested packages with the same short names below
// different packages, a package repeated in a write-protected file, and tree helpers.
#include <QTest>
#include <QTreeWidget>

#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialog_fixture.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/packages/package_sheet.h"
#include "platform/intermediate/intermediate.h"

class PackageTest : public DialogTest {
 protected:
  PackageTest() {
    fixtureFiles << QStringLiteral("packages.arxml") << QStringLiteral("locked.arxml");
    readOnlyFiles << QStringLiteral("locked.arxml");
  }
  // Notifications go out only while a main window is there.
  void SetUp() override {
    DialogTest::SetUp();
    mr::intermediate::SetIntermediateMain(&main);
  }
  void TearDown() override {
    mr::intermediate::SetIntermediateMain(nullptr);
    DialogTest::TearDown();
  }
  mr::intermediate::RecordingIntermediateMain main;

  static QTreeWidget* TreeOf(QWidget* d) {
    return d->findChild<QTreeWidget*>(QString::number(VSelectPackageDlg::kTree));
  }
  // The tree as "name(child,child)" lines, depth first.
  static QString Shape(QTreeWidget* tree) {
    std::function<QString(QTreeWidgetItem*)> of = [&](QTreeWidgetItem* i) {
      QString s = i->text(0);
      if (i->childCount()) {
        QStringList children;
        for (int c = 0; c < i->childCount(); ++c) children << of(i->child(c));
        s += "(" + children.join(",") + ")";
      }
      return s;
    };
    QStringList roots;
    for (int r = 0; r < tree->topLevelItemCount(); ++r) roots << of(tree->topLevelItem(r));
    return roots.join(",");
  }
  // The item at a path of shown names ("Body/Doors/Types"), the first when names repeat.
  static QTreeWidgetItem* ItemAt(QTreeWidget* tree, const QString& path) {
    QTreeWidgetItem* at = nullptr;
    for (const QString& name : path.split('/')) {
      QTreeWidgetItem* next = nullptr;
      const int n = at ? at->childCount() : tree->topLevelItemCount();
      for (int i = 0; i < n && !next; ++i) {
        QTreeWidgetItem* c = at ? at->child(i) : tree->topLevelItem(i);
        if (c->text(0) == name) next = c;
      }
      if (!next) return nullptr;
      at = next;
    }
    return at;
  }
  static QString PathOfCurrent(QTreeWidget* tree) {
    QStringList names;
    for (QTreeWidgetItem* i = tree->currentItem(); i; i = i->parent()) names.prepend(i->text(0));
    return names.join('/');
  }
};

inline void ReplaceText(QWidget* d, int id, const QString& text) {
  QLineEdit* e = EditOf(d, id);
  ASSERT_TRUE(e) << id;
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, text);
}

// Records the type ids of the notifications broadcast while it lives.
struct TypeIdRecorder : VIListenerImpl {
  TypeIdRecorder() { GetNotifyManager()->AddListener(this); }
  ~TypeIdRecorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override { types << m->GetTypeId(); }
  QList<int> types;
};
