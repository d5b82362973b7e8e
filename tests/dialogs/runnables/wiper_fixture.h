#pragma once
// The wiper control's workspace (a file as other tools write it, with every kind of trigger and
// access point) for the tests of the runnable sheets and dialogs, and the component type's dialog
// data as the type's tables load it.
#include <QFile>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/runnables/runnable_data.h"

// The type's dialog data with its behaviour's elements (kScopeElements), loaded; null when the
// load fails.
inline VSmartPtr<VComponentTypeDlgData> LoadTypeElements(const VSmartPtr<VDataItem>& type) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(type);
  VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
  data->editScope = VComponentTypeDlgData::kScopeElements;
  return data->Load() ? data : nullptr;
}

class WiperTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("runnables");
    fixtureFiles = {QStringLiteral("wiper.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
    original = Bytes();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("wiper.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  VSmartPtr<VComponentTypeDlgData> LoadWiperControl() {
    return LoadTypeElements(Item(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl")));
  }
  // A new inter-runnable variable named IrvPark in the type's list, as the table's "New" makes it.
  static VSmartPtr<VInterRunnableVarDlgData> NewVariable(VComponentTypeDlgData* type) {
    VSmartPtr<VInterRunnableVarDlgData> variable(new VInterRunnableVarDlgData(type, nullptr));
    variable->Load(false);
    variable->SetName(QStringLiteral("IrvPark"));
    type->AddInterRunnableVariable(variable.Get());
    return variable;
  }

  QByteArray original;
};
