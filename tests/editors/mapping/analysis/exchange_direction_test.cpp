// The direction of an exchange in the data exchange analysis, as the ECU project's analysis
// editor shows it after a refresh: read from the access points and events of the runnables at
// both ends of a connection. The sensor's runnable Measure and the display's runnable Show use
// the speed through the connected ports SpeedOut and SpeedIn in every way a runnable can (each
// kind of data access point, a data received event, two of them, none), and the sensor's Move
// and the display's Show the operation Move; each case is one refresh of the open analysis.
#include <QTreeWidget>

#include "core/bo/model_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "editors/mapping/analysis/analysis_views.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "ui/editor_doc.h"
#include "ui/editor_template.h"

namespace exchange_direction_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

class ExchangeDirectionTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("exchange");
    fixtureFiles = {u"swcs.arxml"_qs, u"system.arxml"_qs};
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    // The runnables start without their accesses of the speed and the operation.
    for (const char* path : {"/Swcs/Sensor/SensorBehavior/Measure/Write_Value", "/Swcs/Display/DisplayBehavior/Show/Read_Value",
                             "/Swcs/Display/DisplayBehavior/Show/Call_Move", "/Swcs/Sensor/SensorBehavior/OnMove"}) {
      ComPtr<IElement> e = Find(QLatin1String(path));
      ASSERT_TRUE(e) << path;
      ASSERT_EQ(e->Delete(), S_OK) << path;
    }
    previousMain_ = mr::intermediate::SetIntermediateMain(&main_);
    RegisterDataExchangeAnalysisViews();
    doc_ = GetEditorTemplate(VEditorTemplateId::kDataExchangeAnalysis)->OpenEditorFor(Find(u"/Ecu/BodyProject"_qs));
    ASSERT_TRUE(doc_ && doc_->GetFrame());
    doc_->GetFrame()->resize(1200, 700);
    doc_->GetFrame()->show();
    area1_ = doc_->GetFrame()->findChild<VAFDataExchangeArea1View*>();
    ASSERT_TRUE(area1_);
    ASSERT_EQ(area1_->DetailViews().size(), 3u);
  }
  void TearDown() override {
    DestroyEditorTemplates();
    mr::intermediate::SetIntermediateMain(previousMain_);
    DialogTest::TearDown();
  }

  // One use of an element by a runnable: "R" read access, "W" write access, "S" send point,
  // "A" receive point by argument, "V" receive point by value, "E" data received event (of the
  // speed), "O" operation invoked event, "C" server call point (of the operation Move).
  void AddUse(char use, const QString& type, const QString& runnable, const QString& port, const QString& element) {
    static int n = 0;
    const QString name = u"Use%1"_qs.arg(++n);
    ComPtr<IElement> made;
    const int container = QByteArrayView("RWSAV").indexOf(use);
    if (container >= 0) {
      ASSERT_EQ(Find(runnable)->CreateChild(kind::kDataAccessPoint, name, container, &made), S_OK);
    } else if (use == 'C') {
      ASSERT_EQ(Find(runnable)->CreateChild(kind::kServerCallPoint, name, -1, &made), S_OK);
    } else {
      ASSERT_EQ(Find(type)->CreateChild(use == 'E' ? kind::kDataReceivedEvent : kind::kOperationInvokedEvent, name, -1, &made),
                S_OK);
      ASSERT_EQ(made->SetReference(Prop::Runnable, Find(runnable).Get()), S_OK);
    }
    ASSERT_EQ(made->SetReference(Prop::AccessedPort, Find(port).Get()), S_OK);
    ASSERT_EQ(made->SetReference(Prop::AccessedElement, Find(element).Get()), S_OK);
    made_.push_back(made);
    // Announced as the runnable's page announces a new access or event.
    VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
    m->AddItem(VDataManager::WrapObject(made.Get()), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  }
  void ClearUses() {
    for (const ComPtr<IElement>& e : made_) {
      VSmartPtr<VDeleteNotifyMessage> m(new VDeleteNotifyMessage);
      m->AddDeletedItem(VDataManager::WrapObject(e.Get()), VDataManager::WrapObject(vmodel::Parent(e.Get()).Get()));
      EXPECT_EQ(e->Delete(), S_OK);
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
    }
    made_.clear();
  }
  // The row of the sensor's port in the ports area after a refresh, "port|direction|port", and
  // the runnable pairs below it.
  QStringList PortRows(const QString& port) {
    area1_->RefreshButton()->click();
    QTreeWidget* tree = area1_->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0) == u"Sensor1"_qs) tree->setCurrentItem(tree->topLevelItem(i));
    QStringList rows;
    bool in = false;
    for (const QString& row : area1_->DetailViews()[1]->RowTexts()) {
      if (!row.startsWith(u' ')) in = row.startsWith(port + u'|');
      if (in) rows << row;
    }
    return rows;
  }

  mr::intermediate::RecordingIntermediateMain main_;
  mr::intermediate::IIntermediateMain* previousMain_ = nullptr;
  VEditorDoc* doc_ = nullptr;
  VAFDataExchangeArea1View* area1_ = nullptr;
  std::vector<ComPtr<IElement>> made_;
};

// Each end's uses of the speed: the direction of the pair Measure-Show (0: the sensor provides,
// 1: it requires, 2: both ends say the same, 3: nothing was decided) and of the ports with it.
TEST_F(ExchangeDirectionTest, TheDirectionOfTheSpeedFollowsTheAccessesAndEventsAtBothEnds) {
  const QString sensor = u"/Swcs/Sensor"_qs, display = u"/Swcs/Display"_qs;
  const QString measure = u"/Swcs/Sensor/SensorBehavior/Measure"_qs, show = u"/Swcs/Display/DisplayBehavior/Show"_qs;
  const QString speedOut = u"/Swcs/Sensor/SpeedOut"_qs, speedIn = u"/Swcs/Display/SpeedIn"_qs;
  const QString value = u"/Interfaces/Speed/Value"_qs;
  // Readers (R, A, V) require, writers (W, S) provide: a pair of a reader and a writer goes from
  // the writer; two readers or two writers say the same, both ways. An end that has no access
  // point of the speed but is started by its arrival (E) requires, and its partner that accesses
  // it provides. "WR": a writer and a reader, the writer decides.
  struct Case {
    const char* a;
    const char* b;
    int direction;
  };
  const Case cases[] = {
      {"R", "R", 2}, {"R", "W", 1}, {"R", "S", 1}, {"R", "A", 2}, {"R", "V", 2}, {"R", "E", 0},
      {"W", "R", 0}, {"W", "W", 2}, {"W", "S", 2}, {"W", "A", 0}, {"W", "V", 0}, {"W", "E", 0},
      {"S", "R", 0}, {"S", "W", 2}, {"S", "S", 2}, {"S", "A", 0}, {"S", "V", 0}, {"S", "E", 0},
      {"A", "R", 2}, {"A", "W", 1}, {"A", "S", 1}, {"A", "A", 2}, {"A", "V", 2}, {"A", "E", 0},
      {"V", "R", 2}, {"V", "W", 1}, {"V", "S", 1}, {"V", "A", 2}, {"V", "V", 2}, {"V", "E", 0},
      {"E", "R", 1}, {"E", "W", 1}, {"E", "S", 1}, {"E", "A", 1}, {"E", "V", 1}, {"E", "E", 1},
      {"WR", "R", 0}, {"RW", "R", 0}, {"R", "WR", 1}, {"WR", "WR", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u"%1 %2"_qs.arg(QLatin1String(c.a), QLatin1String(c.b)).toStdString());
    for (const char* u = c.a; *u; ++u) AddUse(*u, sensor, measure, speedOut, value);
    for (const char* u = c.b; *u; ++u) AddUse(*u, display, show, speedIn, value);
    const QString d = QString::number(c.direction);
    EXPECT_EQ(PortRows(u"SpeedOut"_qs), (QStringList{u"SpeedOut|"_qs + d + u"|SpeedIn (SWC: Display1)"_qs, u"  Measure|"_qs + d + u"|Show"_qs}));
    ClearUses();
  }
  // An end that does not use the speed pairs nothing: the ports' direction stays undecided.
  for (const char* use : {"R", "W", "E"}) {
    SCOPED_TRACE(use);
    AddUse(*use, sensor, measure, speedOut, value);
    EXPECT_EQ(PortRows(u"SpeedOut"_qs), QStringList{u"SpeedOut|3|SpeedIn (SWC: Display1)"_qs});
    ClearUses();
    AddUse(*use, display, show, speedIn, value);
    EXPECT_EQ(PortRows(u"SpeedOut"_qs), QStringList{u"SpeedOut|3|SpeedIn (SWC: Display1)"_qs});
    ClearUses();
  }
}

// The operation: the end that serves it (an operation invoked event) provides; a caller whose
// partner serves it requires; two callers go by their ports (the server's port provides).
TEST_F(ExchangeDirectionTest, TheDirectionOfAnOperationFollowsTheServerAndTheCaller) {
  const QString sensor = u"/Swcs/Sensor"_qs, display = u"/Swcs/Display"_qs;
  const QString move = u"/Swcs/Sensor/SensorBehavior/Move"_qs, show = u"/Swcs/Display/DisplayBehavior/Show"_qs;
  const QString server = u"/Swcs/Sensor/AdjustServer"_qs, client = u"/Swcs/Display/AdjustClient"_qs;
  const QString op = u"/Interfaces/Adjust/Move"_qs;
  struct Case {
    char a, b;
    int direction;
  };
  const Case cases[] = {{'O', 'C', 0}, {'O', 'O', 0}, {'C', 'O', 1}, {'C', 'C', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE((std::string{c.a, ' ', c.b}));
    AddUse(c.a, sensor, move, server, op);
    AddUse(c.b, display, show, client, op);
    const QString d = QString::number(c.direction);
    EXPECT_EQ(PortRows(u"AdjustServer"_qs),
              (QStringList{u"AdjustServer|"_qs + d + u"|AdjustClient (SWC: Display1)"_qs, u"  Move|"_qs + d + u"|Show"_qs}));
    // The components go the way their one decided port pair goes (SpeedOut-SpeedIn says nothing).
    EXPECT_TRUE(area1_->RowTexts().contains(u"Sensor1|"_qs + d + u"|Display1"_qs)) << area1_->RowTexts().join(u',').toStdString();
    KeepScreenshot(doc_->GetFrame(), u"exchange_direction_"_qs + QLatin1Char(c.a) + QLatin1Char(c.b));
    ClearUses();
  }
}

}  // namespace exchange_direction_test
