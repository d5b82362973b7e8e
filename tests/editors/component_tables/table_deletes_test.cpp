// Deletes in the component type's tables of elements that others use: the question names what
// goes along, a use without a name of its own by its kind and owner, and the saved file holds no
// reference to what went.
#include "tests/editors/component_tables/component_tables_fixture.h"

namespace cte_tables_test {

// Delete of an element of the behaviour that others use, in its table, answered Yes or No: what
// goes is exactly what the question named (an event on a point of the runnable goes with it,
// whatever runnable it starts); a runnable that only enters an area or uses a variable stays
// and loses that entry; the saved file holds no reference to what went and the checker finds
// nothing.
struct UsedDeleteCase {
  const char* what;
  int view;
  const char* row;
  int answer;
  QStringList question;  // below the behaviour
  QStringList gone, kept;
  const char* absent;  // a text the saved file no longer holds (Yes)
};
void PrintTo(const UsedDeleteCase& c, std::ostream* os) { *os << c.what; }
const UsedDeleteCase kUsedDeletes[] = {
    {"AnAreaTwoRunnablesEnterYes", kViewExclusiveAreas, "EA_Level", IDYES, {"LightControl_Cyclic", "LightControl_Dim"},
     {"EA_Level"}, {"LightControl_Cyclic", "LightControl_Dim"}, "EA_Level"},
    {"AnAreaTwoRunnablesEnterNo", kViewExclusiveAreas, "EA_Level", IDNO, {"LightControl_Cyclic"}, {},
     {"EA_Level", "LightControl_Cyclic"}, nullptr},
    {"AVariableRunnablesReadAndWriteYes", kViewVariables, "IrvTargetLevel", IDYES, {"LightControl_DoorChanged"},
     {"IrvTargetLevel"}, {"LightControl_Cyclic", "LightControl_DoorChanged", "LightControl_Dim"}, "IrvTargetLevel"},
    {"ARunnableAnotherRunnablesEventIsOnYes", kViewRunnables, "LightControl_Cyclic", IDYES,
     {"LightControl_Every10ms", "MSAE_LightMode"}, {"LightControl_Cyclic", "LightControl_Every10ms", "MSAE_LightMode"},
     {"LightControl_Dim", "LightControl_OnDim", "EA_Level"}, "LightControl_Cyclic/"},
    {"ARunnableAnotherRunnablesEventIsOnNo", kViewRunnables, "LightControl_Cyclic", IDNO, {"MSAE_LightMode"}, {},
     {"LightControl_Cyclic", "MSAE_LightMode"}, nullptr},
};

class UsedDeleteTest : public ComponentTablesTest, public ::testing::WithParamInterface<UsedDeleteCase> {
 protected:
  // A mode switched acknowledge event on LightControl_Cyclic's mode switch point that starts
  // LightControl_Dim, saved.
  void AddAckEvent() {
    // Events are made below the type: its behaviour is no parent of its own.
    ComPtr<IElement> type = Element(u"/Demo/ComponentTypes/"_qs + kType), event;
    ASSERT_TRUE(type);
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_EQ(type->CreateChild(kind::kModeSwitchAckEvent, u"MSAE_LightMode"_qs, -1, &event), S_OK);
    ASSERT_EQ(event->SetReference(mr::objsrv::Prop::Runnable, Element(kBehaviour + u"LightControl_Dim"_qs).Get()), S_OK);
    ASSERT_EQ(event->SetReference(mr::objsrv::Prop::EventSource,
                                  Element(kBehaviour + u"LightControl_Cyclic/SwitchLightMode"_qs).Get()),
              S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  }
};

TEST_P(UsedDeleteTest, TakesAlongWhatTheQuestionNamesAndNothingElse) {
  const UsedDeleteCase& c = GetParam();
  AddAckEvent();
  const QStringList issues = ComponentsFileIssues(demo_);
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTETableView* view = Open(c.view);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(QLatin1String(c.row)));
  runner_.answers = {c.answer};
  view->OnDelete();
  Settle();
  ASSERT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  for (const QString& q : c.question) EXPECT_TRUE(runner_.texts.value(0).contains(kBehaviour + q)) << q.toStdString();
  for (const QString& g : c.gone) EXPECT_FALSE(Element(kBehaviour + g)) << g.toStdString();
  for (const QString& k : c.kept) EXPECT_TRUE(Element(kBehaviour + k)) << k.toStdString();
  EXPECT_EQ(view->RowNames().contains(QLatin1String(c.row)), c.gone.isEmpty());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  if (c.gone.isEmpty()) {
    EXPECT_EQ(saved, before);
  }
  if (c.absent) {
    EXPECT_FALSE(saved.contains(c.absent));
  }
  EXPECT_EQ(ComponentsFileIssues(demo_), issues);
  EXPECT_EQ(Check(), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, UsedDeleteTest, ::testing::ValuesIn(kUsedDeletes),
                         [](const auto& info) { return std::string(info.param.what); });

// A point taken out in the runnable's nested sheet while another runnable's event is on it:
// Yes takes the event out with it in the change set that stores the sheet's change, which
// reports no failure; the saved file holds neither and the checker finds nothing.
TEST_F(UsedDeleteTest, APointTakenOutInTheNestedSheetTakesTheEventOfAnotherRunnableAlong) {
  AddAckEvent();
  const QStringList issues = ComponentsFileIssues(demo_);
  VCTETableView* view = Open(kViewRunnables);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->SelectRow(u"LightControl_Cyclic"_qs));
  VMerovanDataNestedPropSheet* sheet = view->GetCurrentNestedSheet();
  ASSERT_TRUE(sheet);
  // The access points page, with the point's row selected.
  VRunnablePointsNestedPropPage* points = nullptr;
  for (int i = 0; i < sheet->GetPageCount() && !points; ++i) {
    auto* p = dynamic_cast<VRunnablePointsNestedPropPage*>(sheet->NestedPage(i));
    if (!p) continue;
    sheet->SetActivePage(i);
    Settle();
    auto* table = p->findChild<QTableWidget*>(QString::number(runnable_page::kList));
    for (int r = 0; table && r < table->rowCount(); ++r)
      if (table->item(r, 1) && table->item(r, 1)->text() == u"SwitchLightMode"_qs) {
        table->setCurrentCell(r, 0);
        table->selectRow(r);
        points = p;
      }
  }
  ASSERT_TRUE(points);
  runner_.answers = {IDYES};
  points->OnRemove();
  Settle();
  ASSERT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  EXPECT_TRUE(runner_.texts.value(0).contains(kBehaviour + u"MSAE_LightMode"_qs));
  ASSERT_TRUE(view->SelectRow(u"LightControl_Dim"_qs));
  Settle();
  EXPECT_EQ(runner_.boxes.size(), 1u) << runner_.texts.join(u"\n---\n"_qs).toStdString();
  EXPECT_FALSE(Element(kBehaviour + u"MSAE_LightMode"_qs));
  EXPECT_FALSE(Element(kBehaviour + u"LightControl_Cyclic/SwitchLightMode"_qs));
  EXPECT_TRUE(Element(kBehaviour + u"LightControl_Dim"_qs));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_FALSE(saved.contains("MSAE_LightMode"));
  EXPECT_FALSE(saved.contains("SwitchLightMode"));
  EXPECT_EQ(ComponentsFileIssues(demo_), issues);
  EXPECT_EQ(Check(), QString());
}

// A use without a name of its own (the lamp driver's mode access point) is named by its kind and
// the runnable that holds it: in the question a delete of the port it names asks, and in what the
// checker (a process of its own) reports on the file once the port is gone.
TEST_F(ComponentTablesTest, ANamelessUseIsNamedByItsKindAndOwner) {
  const QString owner = u"/Demo/ComponentTypes/LampDriver/LampDriver_Behavior/LampDriver_SetLevel"_qs;
  const QString named = u"Mode Access Point of "_qs + owner;
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  const ComPtr<IElement> port = Element(u"/Demo/ComponentTypes/LampDriver/RpLightMode"_qs);
  ASSERT_TRUE(port);
  runner_.answers = {IDNO};
  EXPECT_FALSE(VDialogData::ClearReferrersForDelete(port.Get()));
  ASSERT_EQ(runner_.texts.size(), 1);
  EXPECT_TRUE(runner_.texts[0].contains(u"- "_qs + named + u'\n')) << runner_.texts[0].toStdString();
  EXPECT_FALSE(runner_.texts[0].contains(owner + u'/')) << runner_.texts[0].toStdString();
  EXPECT_TRUE(Element(u"/Demo/ComponentTypes/LampDriver/RpLightMode"_qs));
  ASSERT_TRUE(app_.SaveWorkspace(false));
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), before);

  // The file with the port gone, as another tool leaves it.
  QByteArray file = before;
  const int at = file.indexOf("<SHORT-NAME>RpLightMode</SHORT-NAME>", file.indexOf("<SHORT-NAME>LampDriver</SHORT-NAME>"));
  ASSERT_GE(at, 0);
  const int from = file.lastIndexOf("<R-PORT-PROTOTYPE>", at);
  const QByteArray end = "</R-PORT-PROTOTYPE>";
  file.remove(from, file.indexOf(end, at) + end.size() - from);
  demo_.Write(u"Components.arxml"_qs, file);
  const struct {
    QStringList args;
    const char* line;
  } runs[] = {
      {{u"-m"_qs, u"LampDriver"_qs}, "40001: "},
      {{u"-m"_qs, u"LampDriver"_qs, u"-er"_qs, u"-v"_qs}, "  Owner:      "},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.args.join(u' ').toStdString());
    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), QStringList{u"-d"_qs, demo_.Mcf()} + r.args);
    ASSERT_TRUE(checker.waitForFinished(120000));
    const QString out = QString::fromUtf8(checker.readAll());
    EXPECT_TRUE(out.contains(QString::fromLatin1(r.line) + named)) << out.toStdString();
    EXPECT_FALSE(out.contains(owner + u'/')) << out.toStdString();
  }
}

}  // namespace cte_tables_test
