// Deleting a behaviour element that others use, on files as other tools write them (a wiper
// control with every kind of trigger and access point; an NV block component whose descriptor
// names a timing event as its periodic trigger), through the component type's dialog data and
// through the runnable's sheet, answered Yes or No: afterwards the saved files hold exactly the
// elements expected, no reference to what went, and nothing the content model or the checker
// did not find before; what only referred to the deleted element (a runnable entering an area,
// a descriptor's periodic trigger, an event's activation reason) stays, without that reference.
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/runnables/runnable_sheets.h"

namespace {

enum class Act { kRemoveRunnable, kRemoveArea, kRemoveVariable, kTakeOutInData, kTakeOutInSheet };

struct UseCase {
  const char* what;
  const char* folder;
  const char* file;       // the file of the type (saved and compared)
  const char* other;      // another fixture file of the workspace, or null
  const char* type;       // the component type's path
  const char* behaviour;  // its behaviour's name
  Act act;
  const char* runnable;   // the runnable removed or whose point is taken out
  const char* element;    // the area, variable or point (by name)
  const char* page;       // the sheet's page of the point
  int answer;             // to the question (0: none is asked)
  QStringList question;   // below the type: what the question names
  QStringList gone;       // below the type
  QStringList kept;       // below the type
  QStringList absent;     // texts the saved file no longer holds
};

void PrintTo(const UseCase& c, std::ostream* os) { *os << c.what; }

#define WIPER "runnables", "wiper.arxml", nullptr, "/Body/Wiper/SwComponentTypes/WiperControl", "WiperControl_Behavior"
#define STORE "nv_blocks", "store.arxml", "types.arxml", "/Vehicle/Storage/OdometerStore", "OdometerStore_Behavior"
#define WB "/WiperControl_Behavior/"
#define SB "/OdometerStore_Behavior/"

const UseCase kUseCases[] = {
    // A runnable goes with the events that start it and with the events on its points, whatever
    // runnable those start; the areas, variables and other runnables stay.
    {"ARunnableWithEventsOnItsPoints", WIPER, Act::kRemoveRunnable, "WiperControl_Cyclic", nullptr, nullptr, 0, {},
     {WB "WiperControl_Cyclic", WB "TE_Cyclic_20ms", WB "DRE_Speed", WB "DSCE_Status", WB "DWCE_Status", WB "MSAE_Mode",
      WB "ITOE_Refresh"},
     {WB "WiperControl_Diag", WB "WiperControl_Idle", WB "WiperControl_Mode", WB "EA_Motor", WB "EA_Status", WB "IrvSpeed"},
     {"WiperControl_Cyclic"}},
    // An area or a variable taken out: the runnables stay, their entries for it go.
    {"AnAreaARunnableEnters", WIPER, Act::kRemoveArea, nullptr, "EA_Motor", nullptr, 0, {}, {WB "EA_Motor"},
     {WB "WiperControl_Cyclic", WB "EA_Status"}, {"EA_Motor"}},
    {"AVariableRunnablesReadAndWrite", WIPER, Act::kRemoveVariable, nullptr, "IrvSpeed", nullptr, 0, {}, {WB "IrvSpeed"},
     {WB "WiperControl_Cyclic", WB "WiperControl_Mode", WB "IrvWipeCount"}, {"/IrvSpeed<"}},
    // A point another runnable's event is on: the question names the event, Yes takes it along
    // in the same store, No keeps both.
    {"APointAnotherRunnablesEventIsOnYes", WIPER, Act::kTakeOutInData, "WiperControl_Cyclic", "SendStatus", nullptr, IDYES,
     {WB "DSCE_Status"}, {WB "WiperControl_Cyclic/SendStatus", WB "DSCE_Status"}, {WB "WiperControl_Diag", WB "DWCE_Status"},
     {"WiperControl_Cyclic/SendStatus<"}},
    {"APointAnotherRunnablesEventIsOnInTheSheetYes", WIPER, Act::kTakeOutInSheet, "WiperControl_Cyclic", "SendStatus",
     "Access Points", IDYES, {WB "DSCE_Status"}, {WB "WiperControl_Cyclic/SendStatus", WB "DSCE_Status"},
     {WB "WiperControl_Diag", WB "DWCE_Status"}, {"WiperControl_Cyclic/SendStatus<"}},
    {"APointAnotherRunnablesEventIsOnInTheSheetNo", WIPER, Act::kTakeOutInSheet, "WiperControl_Cyclic", "SendStatus",
     "Access Points", IDNO, {WB "DSCE_Status"}, {}, {WB "WiperControl_Cyclic/SendStatus", WB "DSCE_Status"}, {}},
    // The descriptor keeps itself: only its periodic trigger goes.
    {"ARunnableWhoseTimerADescriptorNames", STORE, Act::kRemoveRunnable, "Write", nullptr, nullptr, 0, {},
     {SB "Write", SB "Every100ms", SB "Arrived"}, {"/Odometer", "/Odometer/OdometerRam", "/Odometer/OdometerRom", "/Spare"},
     {"TIMING-EVENT-REF"}},
    {"ATimerADescriptorNamesInTheSheetYes", STORE, Act::kTakeOutInSheet, "Write", "Every100ms", "Triggers", IDYES,
     {"/Odometer"}, {SB "Every100ms"}, {SB "Write", SB "Arrived", "/Odometer", "/Odometer/OdometerRam", "/Odometer/OdometerRom"},
     {"TIMING-EVENT-REF", "Every100ms"}},
    {"ATimerADescriptorNamesInTheSheetNo", STORE, Act::kTakeOutInSheet, "Write", "Every100ms", "Triggers", IDNO,
     {"/Odometer"}, {}, {SB "Every100ms", "/Odometer"}, {}},
    {"ATimerADescriptorNamesInDataYes", STORE, Act::kTakeOutInData, "Write", "Every100ms", nullptr, IDYES, {"/Odometer"},
     {SB "Every100ms"}, {SB "Write", "/Odometer", "/Odometer/OdometerRam"}, {"TIMING-EVENT-REF"}},
};

class BehaviourDeleteTest : public DialogTest, public ::testing::WithParamInterface<UseCase> {
 protected:
  QString FixtureFolder() const override { return QLatin1String(GetParam().folder); }
  QStringList FixtureFiles() const override {
    QStringList files;
    if (GetParam().other) files << QLatin1String(GetParam().other);
    return files << QLatin1String(GetParam().file);
  }
  void SetUp() override {
    DialogTest::SetUp();
    InitPropertySheets();
    QFile f(dir.filePath(QLatin1String(GetParam().file)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = f.readAll();
  }
  VSmartPtr<VComponentTypeDlgData> LoadType() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QLatin1String(GetParam().type)));
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
    data->editScope = VComponentTypeDlgData::kScopeElements;
    return data->Load() ? data : nullptr;
  }
  template <class T>
  static T* Named(const std::vector<VSmartPtr<T>>& list, const char* name) {
    for (const auto& e : list)
      if (e->GetName() == QLatin1String(name)) return e.Get();
    return nullptr;
  }
  QByteArray original;
};

// The row of the name on the visible points table of the sheet.
void SelectPoint(QWidget* d, const char* name) {
  for (QTableWidget* table : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
    if (table->isVisible())
      for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 1) && table->item(row, 1)->text() == QLatin1String(name)) {
          table->setCurrentCell(row, 0);
          table->selectRow(row);
          QApplication::processEvents();
          return;
        }
  ADD_FAILURE() << "no visible row " << name;
}

TEST_P(BehaviourDeleteTest, LeavesAWholeModel) {
  const UseCase& c = GetParam();
  const QString type = QLatin1String(c.type);
  const FaultsOnDisk before = Faults(type.section(QLatin1Char('/'), -1));
  if (c.answer) boxes.answers = {c.answer};
  const QString behaviour = type + QLatin1Char('/') + QLatin1String(c.behaviour);
  if (c.act == Act::kTakeOutInSheet) {
    Script([&](QDialog* d) {
      QTabWidget* tabs = TabsOf(d);
      ASSERT_TRUE(tabs);
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String(c.page)) tabs->setCurrentIndex(i);
      QApplication::processEvents();
      SelectPoint(d, c.element);
      for (QAbstractButton* b : d->findChildren<QAbstractButton*>(QString::number(VRunnablePointsPropPage::kRemove)))
        if (b->isVisible()) b->click();
      Click(d, kIdOk);
    });
    EXPECT_EQ(RunPropertySheet(Find(behaviour + QLatin1Char('/') + QLatin1String(c.runnable)).Get(), -1, nullptr), kModalOk);
  } else {
    VSmartPtr<VComponentTypeDlgData> data = LoadType();
    ASSERT_TRUE(data);
    VRunnableDlgData* runnable = c.runnable ? Named(data->GetRunnables(), c.runnable) : nullptr;
    switch (c.act) {
      case Act::kRemoveRunnable: data->RemoveRunnable(runnable); break;
      case Act::kRemoveArea: data->RemoveExclusiveArea(Named(data->GetExclusiveAreas(), c.element)); break;
      case Act::kRemoveVariable: data->RemoveInterRunnableVariable(Named(data->GetInterRunnableVariables(), c.element)); break;
      default: {
        ASSERT_TRUE(runnable);
        VBehaviourPointDlgData* point = Named(runnable->GetTriggers(), c.element);
        if (!point) point = Named(runnable->GetAccessPoints(), c.element);
        ASSERT_TRUE(point);
        EXPECT_EQ(runnable->TakeOutBehaviourPoint(point), c.answer == IDYES);
      }
    }
    ASSERT_TRUE(StoreInChangeSet(data.Get()));
  }
  // The question names what goes and what only loses its reference.
  EXPECT_EQ(boxes.texts.size(), c.question.isEmpty() ? 0u : 1u) << boxes.texts.join("|").toStdString();
  for (const QString& q : c.question)
    EXPECT_TRUE(boxes.texts.value(0).contains(type + q + QLatin1Char('\n')) ||
                boxes.texts.value(0).contains(type + q + QLatin1Char(' ')))
        << q.toStdString() << ": " << boxes.texts.join("|").toStdString();
  for (const QString& g : c.gone) EXPECT_FALSE(Find(type + g)) << g.toStdString();
  for (const QString& k : c.kept) EXPECT_TRUE(Find(type + k)) << k.toStdString();
  const QString saved = Saved(QLatin1String(c.file));
  if (c.gone.isEmpty()) {
    EXPECT_EQ(saved.toUtf8(), original);
  }
  for (const QString& a : c.absent) EXPECT_FALSE(saved.contains(a)) << a.toStdString();
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, BehaviourDeleteTest, ::testing::ValuesIn(kUseCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
