#pragma once
// What the compu method tests share: the workspace with the compu method fixture, a message-box
// runner that records every box and answers questions from a queue, and the dialog data of a
// compu method of the workspace (or a new one).
#include <QFile>
#include <deque>

#include "dialog_fixture.h"
#include "dialogs/compu/compu_method_sheet.h"
#include "platform/gui/report_list.h"

// Records every box; questions take the next queued answer (No when none is left).
struct AnsweringBoxes : ScriptedBoxes {
  AnsweringBoxes() { scriptQuestionsOnly = true; }
};

// Makes the row the only selected one, as a click does.
inline void SelectRow(QAbstractItemView* list, int row) {
  DeselectAllListItems(list);
  SelectAndShowListItem(list, row);
}

// The scales of a list in position order.
inline std::vector<VCompuScaleCommon*> Sorted(const VCompuScaleList& list) {
  std::vector<VCompuScaleCommon*> v;
  for (const auto& s : list) v.push_back(s.Get());
  std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->GetPosition() < b->GetPosition(); });
  return v;
}

class CompuTest : public DialogTest {
 protected:
  QStringList FixtureFiles() const override {
    return {QStringLiteral("units.arxml"), QStringLiteral("types.arxml"), QStringLiteral("compu.arxml")};
  }
  void SetUp() override {
    DialogTest::SetUp();
    SetMessageBoxRunner(&answering);
  }

  VSmartPtr<VDialogConfig> Config(const QString& path) {
    VSmartPtr<VDialogConfig> c(new VCompuMethodDlgConfig);
    if (!path.isEmpty()) c->SetObject(Item(path));
    return c;
  }
  // A loaded compu method (path empty: a new one in /Types/NewCompu).
  VSmartPtr<VCompuMethodDlgData> Method(const QString& path) {
    VSmartPtr<VDialogConfig> c = Config(path);
    if (path.isEmpty()) c->SetPackage(Item("/Types/NewCompu"));
    VSmartPtr<VCompuMethodDlgData> data(new VCompuMethodDlgData(c));
    EXPECT_TRUE(data->Load(true)) << path.toStdString();
    return data;
  }
  // Stores as the sheet does: in one change set.
  bool Store(VCompuMethodDlgData* data) {
    EXPECT_EQ(t.Root()->BeginChangeSet(), S_OK);
    bool ok = false;
    try {
      ok = data->Store(true);
    } catch (const mr::com::ComError& e) {
      ADD_FAILURE() << e.Description().toStdString();
    }
    EXPECT_EQ(ok ? t.Root()->CommitChangeSet() : t.Root()->RevertChangeSet(), S_OK);
    return ok;
  }
  QString SavedFile(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  static QString SourceFile(const QString& name) {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/dialogs/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  AnsweringBoxes answering;
};
