// The data exchange analysis of an ECU project whose display passes the speed on to a signal the
// chassis ECU receives: the four areas equal the table derived by hand from the fixture (the
// boundary rows included), a row selected in area 1 fills the others and is announced, a change
// of an analysed element marks the analysis outdated until the refresh, and a refresh that fails
// keeps the analysis shown, marked outdated.
#include <QDir>
#include <QFocusEvent>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

#include "core/bo/model_access.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/property_messages.h"
#include "editors/mapping/analysis/analysis_command_item.h"
#include "editors/mapping/analysis/analysis_views.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/editor_doc.h"
#include "ui/editor_template.h"
#include "tests/util/screenshot.h"

namespace data_exchange_analysis_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;

// Records the elements the selection messages carry.
class SelectionRecorder : public VIListenerImpl {
 public:
  QStringList paths;
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    auto* m = dynamic_cast<VChangeSelectionNotifyMessage*>(message.Get());
    if (!m) return;
    for (const auto& p : m->Payloads())
      if (p->item) paths << mr::objsrv::PathOf(p->item->GetObject().Get());
  }
};

class DataExchangeAnalysisTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("exchange");
    fixtureFiles = {u"swcs.arxml"_qs, u"system.arxml"_qs};
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    previousMain_ = mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&selections_));
    // The editor's arrangement: area 1 on the left, areas 2, 3 and 4 stacked on the right.
    frame_ = std::make_unique<QSplitter>(Qt::Horizontal);
    area1_ = new VAFDataExchangeArea1View(frame_.get());
    auto* right = new QSplitter(Qt::Vertical, frame_.get());
    details_.push_back(new VAFDataExchangeDetailView(1, right));
    auto* lower = new QSplitter(Qt::Vertical, right);
    details_.push_back(new VAFDataExchangeDetailView(2, lower));
    details_.push_back(new VAFDataExchangeDetailView(3, lower));
    frame_->resize(1200, 700);
    frame_->show();
    area1_->ShowProject(Find(u"/Ecu/BodyProject"_qs));
  }
  void TearDown() override {
    GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&selections_));
    details_.clear();
    frame_.reset();
    mr::intermediate::SetIntermediateMain(previousMain_);
    DialogTest::TearDown();
  }
  void SelectInArea1(const QString& left) {
    QTreeWidget* tree = area1_->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0) == left) tree->setCurrentItem(tree->topLevelItem(i));
  }
  QStringList Area(int a) const { return a == 0 ? area1_->RowTexts() : details_[size_t(a - 1)]->RowTexts(); }
  // A picture for a look at it (see ScreenshotFile).
  void Keep(const QString& name) { frame_->grab().save(ScreenshotFile(name)); }
  void Focus() {
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(area1_->Tree(), &in);
  }

  mr::intermediate::RecordingIntermediateMain main_;
  mr::intermediate::IIntermediateMain* previousMain_ = nullptr;
  SelectionRecorder selections_;
  std::unique_ptr<QSplitter> frame_;
  VAFDataExchangeArea1View* area1_ = nullptr;
  std::vector<VAFDataExchangeDetailView*> details_;
};

// Rows are "left|direction|right" (0: the left side provides); child rows are indented.
TEST_F(DataExchangeAnalysisTest, TheFourAreasEqualTheTableOfTheFixture) {
  const QString chassis = u"ChassisEcuInstance"_qs;
  EXPECT_EQ(Area(0), (QStringList{u"Display1|0|"_qs + chassis, u"Sensor1|0|Display1"_qs}));
  struct Case {
    const char* selected;
    QStringList areas[3];
  };
  const Case cases[] = {
      {"Sensor1",
       {{u"Measure|0|Show (SWC: Display1)"_qs, u"  SpeedOut|0|SpeedIn"_qs, u"Move|0|Show (SWC: Display1)"_qs,
         u"  AdjustServer|0|AdjustClient"_qs},
        {u"AdjustServer|0|AdjustClient (SWC: Display1)"_qs, u"  Move|0|Show"_qs, u"SpeedOut|0|SpeedIn (SWC: Display1)"_qs,
         u"  Measure|0|Show"_qs},
        {u"Move|0|Move (SWC: Display1)"_qs, u"  AdjustServer|0|AdjustClient"_qs, u"Value|0|Value (SWC: Display1)"_qs,
         u"  SpeedOut|0|SpeedIn"_qs}}},
      // Beyond the ECU: the chassis ECU that receives the mapped signal.
      {"Display1",
       {{u"Show|0|"_qs + chassis + u" (SWC: "_qs + chassis + u")"_qs, u"  SpeedFwd|0|"_qs + chassis},
        {u"SpeedFwd|0|"_qs + chassis + u" (SWC: "_qs + chassis + u")"_qs, u"  Show|0|"_qs + chassis},
        {u"Value|0|VehSpeed (SWC: "_qs + chassis + u")"_qs, u"  SpeedFwd|0|"_qs + chassis}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    selections_.paths.clear();
    SelectInArea1(QLatin1String(c.selected));
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(Area(a), c.areas[a - 1]) << a;
    // The rest of the program is told which element is selected.
    EXPECT_EQ(selections_.paths, QStringList{u"/Ecu/BodyEcu/"_qs + QLatin1String(c.selected)});
    Keep(u"data_exchange_"_qs + QLatin1String(c.selected));
  }
  // A row of a detail area is announced too.
  selections_.paths.clear();
  details_[1]->Tree()->setCurrentItem(details_[1]->Tree()->topLevelItem(0));
  EXPECT_EQ(selections_.paths, QStringList{u"/Swcs/Display/SpeedFwd"_qs});
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(u'\n').toStdString();
}

TEST_F(DataExchangeAnalysisTest, AChangedElementOutdatesTheAnalysisUntilTheRefreshAndAFailedRefreshKeepsIt) {
  EXPECT_EQ(area1_->StatusText(), u" up-to-date"_qs);
  const auto rename = [&](const QString& path, const QString& name) {
    ASSERT_EQ(Find(path)->SetShortName(name), S_OK);
    VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(true));
    m->AddPropertyItem(Item(path.section(u'/', 0, -2) + u'/' + name), true, true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  };
  // An element outside the analysis changes nothing.
  rename(u"/Communication/BodyEcuInstance"_qs, u"BodyEcu2"_qs);
  EXPECT_FALSE(area1_->IsOutdated());
  rename(u"/Ecu/BodyEcu/Sensor1"_qs, u"Sensor2"_qs);
  EXPECT_TRUE(area1_->IsOutdated());
  // Shown when the user turns to the analysis.
  EXPECT_EQ(area1_->StatusText(), u" up-to-date"_qs);
  Focus();
  EXPECT_EQ(area1_->StatusText(), u" outdated"_qs);
  EXPECT_FALSE(area1_->Tree()->isEnabled());
  EXPECT_FALSE(details_[2]->Tree()->isEnabled());
  area1_->RefreshButton()->click();
  EXPECT_EQ(area1_->StatusText(), u" up-to-date"_qs);
  EXPECT_EQ(Area(0), (QStringList{u"Display1|0|ChassisEcuInstance"_qs, u"Sensor2|0|Display1"_qs}));
  EXPECT_TRUE(area1_->Tree()->isEnabled());
  // Without its composition the project cannot be analysed: the analysis before stays, outdated.
  ASSERT_EQ(Find(u"/Ecu/BodyProject"_qs)->SetReference(mr::objsrv::Prop::RootComposition, nullptr), S_OK);
  area1_->ForceRefresh();
  EXPECT_EQ(area1_->StatusText(), u" outdated"_qs);
  EXPECT_EQ(Area(0), (QStringList{u"Display1|0|ChassisEcuInstance"_qs, u"Sensor2|0|Display1"_qs}));
}

}  // namespace data_exchange_analysis_test

namespace data_exchange_analysis_test {

// The analysis as the program opens it: the editor of the ECU project lays the four areas out
// and area 1 fills the others from its selection.
TEST_F(DataExchangeAnalysisTest, TheProjectsEditorShowsTheFourAreas) {
  RegisterDataExchangeAnalysisViews();
  VEditorDoc* doc = GetEditorTemplate(VEditorTemplateId::kDataExchangeAnalysis)->OpenEditorFor(Find(u"/Ecu/BodyProject"_qs));
  ASSERT_TRUE(doc && doc->GetFrame());
  QWidget* frame = doc->GetFrame();
  frame->resize(1200, 700);
  frame->show();
  auto* area1 = frame->findChild<VAFDataExchangeArea1View*>();
  ASSERT_TRUE(area1);
  EXPECT_EQ(area1->RowTexts(), (QStringList{u"Display1|0|ChassisEcuInstance"_qs, u"Sensor1|0|Display1"_qs}));
  ASSERT_EQ(area1->DetailViews().size(), 3u);
  QTreeWidget* tree = area1->Tree();
  tree->setCurrentItem(tree->topLevelItem(1));
  EXPECT_EQ(area1->DetailViews()[2]->RowTexts().value(0), u"Move|0|Move (SWC: Display1)"_qs);
  // Titled as the project's editors are, in the analysis mode; another caption changes nothing.
  EXPECT_EQ(doc->GetTitle(), u"ECU Project BodyProject - Data Exchange Analysis..."_qs);
  EXPECT_EQ(doc->GetCaptionId(), 11);
  doc->SetCaptionId(16185);
  EXPECT_EQ(doc->GetCaptionId(), 11);
  EXPECT_EQ(doc->GetTitleText(), u"ECU Project BodyProject - Data Exchange Analysis..."_qs);
  DestroyEditorTemplates();
}

}  // namespace data_exchange_analysis_test

namespace data_exchange_analysis_test {

// What opening a row's element does: the editors opened and the messages sent, one line each.
class OpenRecorder : public VIListenerImpl {
 public:
  QStringList lines;
  static QString P(const VSmartPtr<VDataItem>& item) {
    return item && item->GetObject() ? mr::objsrv::PathOf(item->GetObject().Get()) : u"-"_qs;
  }
  static QString Items(VNotifyMessage* m) {
    QStringList items;
    for (const auto& p : m->Payloads())
      items << P(p->item) + (p->context ? u" in "_qs + P(p->context) : QString());
    return items.join(u',');
  }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (auto* s = dynamic_cast<VSelectItemNotifyMessage*>(message.Get())) {
      const VTabInfo t = s->GetTabInfo();
      lines << u"select %1 %2 %3 %4: %5"_qs.arg(t.kind).arg(P(t.item)).arg(t.view).arg(t.extra).arg(Items(s));
    } else if (auto* h = dynamic_cast<VHilightNotifyMessage*>(message.Get())) {
      lines << u"highlight "_qs + Items(h);
    } else if (auto* w = dynamic_cast<VSwitchViewNotifyMessage*>(message.Get())) {
      for (const auto& p : w->Payloads())
        if (auto* v = dynamic_cast<VSwitchViewMessageInfo*>(p.Get()))
          lines << u"switch %1 %2 %3"_qs.arg(P(v->item)).arg(v->view).arg(v->value);
    }
  }
};

class DataExchangeOpenItemTest : public DataExchangeAnalysisTest {
 protected:
  void SetUp() override {
    DataExchangeAnalysisTest::SetUp();
    if (HasFatalFailure()) return;
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&opened_));
    SetOpenObjectInEditorHandler([this](VModelObject* e, int code) {
      opened_.lines << u"open %1 %2"_qs.arg(mr::objsrv::PathOf(e)).arg(code);
      return true;
    });
  }
  void TearDown() override {
    SetOpenObjectInEditorHandler(nullptr);
    GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&opened_));
    DataExchangeAnalysisTest::TearDown();
  }
  VAFDataExchangeAreaView* View(int area) { return area == 0 ? static_cast<VAFDataExchangeAreaView*>(area1_) : details_[size_t(area - 1)]; }
  // Selects the row whose left text is `left` (a child row: "parent/child").
  bool SelectRow(int area, const QString& left) {
    QTreeWidget* tree = View(area)->Tree();
    const QString parent = left.section(u'/', 0, 0), child = left.section(u'/', 1);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree->topLevelItem(i);
      if (item->text(0) != parent) continue;
      if (child.isEmpty()) return tree->setCurrentItem(item), true;
      for (int c = 0; c < item->childCount(); ++c)
        if (item->child(c)->text(0) == child) return tree->setCurrentItem(item->child(c)), true;
    }
    return false;
  }
  OpenRecorder opened_;
};

// The left or right element of a row, opened where it lives: the sensor is of the service layer
// (its type's own editor), the display an application component (the ECU project's editor).
TEST_F(DataExchangeOpenItemTest, OpeningARowsElementShowsItInTheEditorWhereItLives) {
  namespace xc = exchange_cmd;
  struct Case {
    int area;
    const char* row;
    unsigned command;
    QStringList lines;
  };
  const Case cases[] = {
      {1, "Measure", xc::kOpenLeft,
       {u"open /Swcs/Sensor 8"_qs, u"select 6 /Swcs/Sensor 4 13: /Swcs/Sensor/SensorBehavior/Measure"_qs}},
      {1, "Measure", xc::kOpenRight,
       {u"open /Ecu/BodyProject 1"_qs, u"select 4 /Ecu/BodyProject 4 13: /Ecu/BodyEcu/Display1"_qs,
        u"select 0 - 4 13: /Swcs/Display/DisplayBehavior/Show"_qs}},
      // A child row opens its own side without port or component.
      {1, "Measure/SpeedOut", xc::kOpenLeft, {u"open /Swcs/Sensor 8"_qs, u"select 6 /Swcs/Sensor 4 17: /Swcs/Sensor/SpeedOut"_qs}},
      {2, "SpeedOut", xc::kOpenRight, {u"open /Ecu/BodyProject 1"_qs, u"highlight /Swcs/Display/SpeedIn in /Ecu/BodyEcu/Display1"_qs}},
      {3, "Value", xc::kOpenRight,
       {u"open /Ecu/BodyProject 1"_qs, u"select 4 /Ecu/BodyProject 4 5: /Ecu/BodyEcu/Display1"_qs, u"switch /Swcs/Display 37901 4"_qs,
        u"select 0 - 4 17: /Swcs/Display/SpeedIn"_qs, u"select 0 - 4 18: /Interfaces/Speed/Value"_qs}},
      {3, "Value", xc::kOpenLeft,
       {u"open /Swcs/Sensor 8"_qs, u"select 6 /Swcs/Sensor 4 17: /Swcs/Sensor/SpeedOut"_qs,
        u"select 6 /Swcs/Sensor 4 18: /Interfaces/Speed/Value"_qs}},
      // The operation is selected below a server port only.
      {3, "Move", xc::kOpenLeft,
       {u"open /Swcs/Sensor 8"_qs, u"select 6 /Swcs/Sensor 4 17: /Swcs/Sensor/AdjustServer"_qs, u"select 0 - 4 18: /Interfaces/Adjust/Move"_qs}},
      {3, "Move", xc::kOpenRight,
       {u"open /Ecu/BodyProject 1"_qs, u"select 4 /Ecu/BodyProject 4 5: /Ecu/BodyEcu/Display1"_qs, u"switch /Swcs/Display 37901 4"_qs,
        u"select 0 - 4 17: /Swcs/Display/AdjustClient"_qs}},
      {0, "Sensor1", xc::kOpenLeft, {u"open /Ecu/BodyProject 1"_qs, u"highlight /Ecu/BodyEcu/Sensor1"_qs}},
      {0, "Sensor1", xc::kOpenRight, {u"open /Ecu/BodyProject 1"_qs, u"highlight /Ecu/BodyEcu/Display1"_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u"%1 %2 %3"_qs.arg(c.area).arg(QLatin1String(c.row)).arg(c.command).toStdString());
    SelectInArea1(u"Sensor1"_qs);
    ASSERT_TRUE(SelectRow(c.area, QLatin1String(c.row)));
    opened_.lines.clear();
    EXPECT_TRUE(View(c.area)->OnViewCommand(int(c.command), -1));
    EXPECT_TRUE(View(c.area)->OnViewCommand(int(c.command), 0));
    EXPECT_EQ(opened_.lines, c.lines);
  }
  // Beyond the ECU there is nothing of this project to open.
  SelectInArea1(u"Display1"_qs);
  ASSERT_TRUE(SelectRow(2, u"SpeedFwd/Show"_qs));
  EXPECT_TRUE(View(2)->OnViewCommand(int(xc::kOpenLeft), -1));
  EXPECT_FALSE(View(2)->OnViewCommand(int(xc::kOpenRight), -1));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(u'\n').toStdString();
}

// A row of exchanged data is announced with the communication specification behind it: the
// receiving port's, or the sending port's when the receiving one has no init value.
TEST_F(DataExchangeOpenItemTest, ExchangedDataIsAnnouncedWithTheComSpecBehindIt) {
  const auto announced = [&] {
    selections_.paths.clear();
    QStringList contexts;
    struct Contexts : VIListenerImpl {
      QStringList* out;
      void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
        if (auto* m = dynamic_cast<VChangeSelectionNotifyMessage*>(message.Get()))
          for (const auto& p : m->Payloads())
            *out << OpenRecorder::P(p->item) + u" | "_qs +
                        (p->context ? mr::objsrv::PathOf(vmodel::Parent(p->context->GetObject().Get()).Get()) : u"-"_qs);
      }
    } listener;
    listener.out = &contexts;
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&listener));
    details_[2]->Tree()->clearSelection();
    SelectRow(3, u"Value"_qs);
    GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&listener));
    return contexts;
  };
  SelectInArea1(u"Sensor1"_qs);
  EXPECT_EQ(announced(), QStringList{u"/Interfaces/Speed/Value | /Swcs/Display/SpeedIn"_qs});
  ComPtr<IElement> spec = Find(u"/Swcs/Display/SpeedIn"_qs);
  ComPtr<IElement> receiving;
  for (const auto& s : vmodel::Children(spec.Get(), mr::objsrv::kind::kSenderReceiverComSpec)) receiving = s;
  ASSERT_TRUE(receiving);
  ASSERT_EQ(receiving->SetReference(mr::objsrv::Prop::InitValue, nullptr), S_OK);
  EXPECT_EQ(announced(), QStringList{u"/Interfaces/Speed/Value | /Swcs/Sensor/SpeedOut"_qs});
}

}  // namespace data_exchange_analysis_test
