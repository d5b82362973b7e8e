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

#include "core/object/notify_manager.h"
#include "core/object/property_messages.h"
#include "editors/mapping/analysis/analysis_views.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/editor_doc.h"
#include "ui/editor_template.h"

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
  // A picture for a look at it, in MR_SCREENSHOT_DIR (the temporary folder without).
  void Keep(const QString& name) {
    QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
    if (folder.isEmpty()) folder = QDir::tempPath();
    frame_->grab().save(QDir(folder).filePath(name + u".png"_qs));
  }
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
  DestroyEditorTemplates();
}

}  // namespace data_exchange_analysis_test
