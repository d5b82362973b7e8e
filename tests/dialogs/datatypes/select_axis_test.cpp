// The selection dialog lets an axis and an axis type that uses a shared axis stand for the shared
// axis type, so that a reference and its target select each other.
#include <QItemSelectionModel>

#include "aggregate_fixture.h"

namespace {

using mr::objsrv::kind::kAxis;

class SelectAxisTest : public AggregateTest {
 protected:
  // Runs the dialog over the axis types with the preselection; answers the selected row names.
  QStringList SelectedFor(const QString& preselectedKey) {
    const VDataItemSet candidates{Item("/Types/Axes/RpmAxis"), Item("/Types/Axes/TempAxis")};
    VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
    config->SetSingleSelection(true);
    config->Preselection().insert(preselectedKey);
    QStringList selected;
    Script([&](QDialog* d) {
      auto* dlg = dynamic_cast<VDataSelectDlgBase*>(d);
      ASSERT_TRUE(dlg);
      const QItemSelectionModel* s = dlg->List()->selectionModel();
      for (int row = 0; row < dlg->Model().rowCount(); ++row)
        if (s->isRowSelected(row, {})) selected << dlg->Model().Rows()[std::size_t(row)].name;
      Click(d, IDCANCEL);
    });
    VDataItemSelectDlg dialog(nullptr, &candidates, config);
    dialog.DoModal();
    return selected;
  }
  static QString KeyOf(mr::objsrv::IElement* e) {
    QString key;
    if (e) e->GetKey(&key);
    return key;
  }
};

TEST_F(SelectAxisTest, AGroupedAxisSelectsItsSharedAxisType) {
  // The map's second axis is grouped: it refers to the shared axis type RpmAxis.
  auto map = Find("/Types/Tables/FuelMap");
  ASSERT_TRUE(map);
  mr::com::ComPtr<mr::objsrv::IElement> grouped;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> todo{map};
  // The axis entries anywhere below the table.
  while (!todo.empty()) {
    auto e = todo.back();
    todo.pop_back();
    mr::com::ComPtr<mr::objsrv::ICollection> children;
    if (FAILED(e->GetChildrenOfKind(-1, &children)) || !children) continue;
    int n = 0;
    children->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      mr::com::ComPtr<mr::objsrv::IElement> c;
      children->GetItem(i, &c);
      if (!c) continue;
      int kind = -1;
      c->GetModelTypeId(&kind);
      if (kind == kAxis) {
        mr::com::ComPtr<mr::objsrv::IElement> shared;
        if (SUCCEEDED(c->GetReference(mr::objsrv::Prop::SharedAxis, &shared)) && shared) grouped = c;
      }
      todo.push_back(c);
    }
  }
  ASSERT_TRUE(grouped);
  struct Case {
    const char* name;
    QString key;
    QStringList selected;
  } cases[] = {
      {"grouped axis", KeyOf(grouped.Get()), {"RpmAxis"}},
      {"the axis type itself", KeyOf(Find("/Types/Axes/TempAxis").Get()), {"TempAxis"}},
      {"nothing of the list", KeyOf(Find("/Types/Base/Speed").Get()), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectedFor(c.key), c.selected) << c.name;
}

}  // namespace
