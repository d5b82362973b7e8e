// Port creation from the signals of an ECU extract written as other tools write them (tabs, CRLF,
// UUIDs, a second ECU project): the data type each kind of signal gets, the ports and mappings,
// the word the run says where it makes nothing, and the names and limits it derives.
#include <QDir>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/portcreation/port_creation.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/model_service/model_service.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

class SignalPortCreationTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("port_creation");
    fixtureFiles = {QStringLiteral("platform.arxml"), QStringLiteral("ecus.arxml")};
    DialogTest::SetUp();
  }

  // A run into the composition with the generated packages and the prefixes of a project.
  std::unique_ptr<VPortCreationRun> MakeRun(const char* composition) {
    auto run = std::make_unique<VPortCreationRun>(Find(QString::fromLatin1(composition)).Get());
    PortCreationOptions o;
    o.portInterfacePrefix = QStringLiteral("If_");
    o.portPrototypePrefix = QStringLiteral("P_");
    o.dataTypePrefix = QStringLiteral("T_");
    run->SetOptions(o);
    run->SetPackages(Find(u"/Generated/Interfaces"_qs).Get(), Find(u"/Generated/Types"_qs).Get(),
                     Find(u"/Generated/Constants"_qs).Get(), Find(u"/Generated/Constraints"_qs).Get());
    return run;
  }
  std::vector<PortCreationItem> Items(std::initializer_list<const char*> names, int direction = 1) {
    std::vector<PortCreationItem> items;
    for (const char* n : names) items.push_back({Find(u"/Body/Signals/"_qs + QString::fromLatin1(n)), direction});
    return items;
  }
  bool RunInSet(VPortCreationRun& run, const std::vector<PortCreationItem>& items) {
    mr::objsrv::ChangeSetScope scope(t.Root());
    const bool made = run.Run(items);
    EXPECT_EQ(scope.Commit(), S_OK);
    return made;
  }
  static QString RefPath(IElement* e, Prop p) {
    QString path;
    if (e) e->GetReferencePath(p, &path);
    return path;
  }
  static int IntOf(IElement* e, Prop p) {
    QVariant v;
    if (e) e->GetProperty(p, &v);
    return v.isValid() ? v.toInt() : -1;
  }
};

TEST_F(SignalPortCreationTest, EachKindOfSignalGetsTheDataTypeItsLengthAndBaseTypeCall) {
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  EXPECT_TRUE(RunInSet(*run, Items({"Speed", "Temp", "Level", "Blob", "Dyn", "Pos", "Mix", "Lost"})))
      << run->Report().join(u'|').toStdString();
  struct Case {
    const char* signal;
    int category;
    Prop ref;
    const char* target;  // what the type (or its first element) refers to
    const char* constraint;
    int arraySize;
  } cases[] = {
      {"Speed", 12, Prop::BaseType, "/Shared/u16", "", -1},
      {"Temp", 12, Prop::BaseType, "/Shared/u8", "/Generated/Constraints/uint_12_DataConstr", -1},
      {"Level", 17, Prop::ReferencedType, "/AUTOSAR_Platform/ImplementationDataTypes/uint8",
       "/Generated/Constraints/uint_6_DataConstr", -1},
      {"Blob", 14, Prop::DataType, "/AUTOSAR_Platform/ImplementationDataTypes/uint8", "", 6},
      {"Dyn", 14, Prop::DataType, "/AUTOSAR_Platform/ImplementationDataTypes/uint8", "", 2},
      {"Pos", 14, Prop::DataType, "/Generated/Types/T_PosX", "", 2},
      {"Mix", 16, Prop::DataType, "/Generated/Types/T_MixA", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    const QString name = QString::fromLatin1(c.signal);
    ComPtr<IElement> port = Find(u"/Body/Ecus/BodyEcu/P_"_qs + name);
    ASSERT_TRUE(port);
    EXPECT_EQ(IntOf(port.Get(), Prop::Direction), 0) << "a sent signal gives a provided port";
    EXPECT_EQ(RefPath(port.Get(), Prop::PortInterface), u"/Generated/Interfaces/If_"_qs + name);
    // The data element of a group is named with the interface's prefix.
    const bool group = name == u"Pos"_qs || name == u"Mix"_qs;
    ComPtr<IElement> de = Find(u"/Generated/Interfaces/If_"_qs + name + u'/' + (group ? u"If_"_qs : QString()) + name);
    ASSERT_TRUE(de);
    ComPtr<IElement> type;
    ASSERT_EQ(de->GetReference(Prop::DataType, &type), S_OK);
    EXPECT_EQ(mr::objsrv::PathOf(type.Get()), u"/Generated/Types/T_"_qs + name);
    EXPECT_EQ(IntOf(type.Get(), Prop::Category), c.category);
    ComPtr<IElement> holder = type;
    if (c.category == 14 || c.category == 16) {
      ComPtr<mr::objsrv::ICollection> parts;
      ASSERT_EQ(type->GetChildrenOfKind(c.category == 14 ? kind::kArrayDetail : kind::kImplementationRecordElement, &parts),
                S_OK);
      ASSERT_EQ(parts->GetItem(1, &holder), S_OK);
      EXPECT_EQ(IntOf(holder.Get(), Prop::Category), 17);
    }
    EXPECT_EQ(RefPath(holder.Get(), c.ref), QString::fromLatin1(c.target));
    EXPECT_EQ(RefPath(type.Get(), Prop::DataConstraint), QString::fromLatin1(c.constraint));
    if (c.arraySize >= 0) {
      EXPECT_EQ(IntOf(type.Get(), Prop::ArraySize), c.arraySize);
    }
  }
  // The structure has one element per member, by name; the 12-bit constraint its limits.
  EXPECT_TRUE(Find(u"/Generated/Types/T_Mix/MixB"_qs));
  EXPECT_EQ(RefPath(Find(u"/Generated/Types/T_Mix/MixB"_qs).Get(), Prop::DataType), u"/Generated/Types/T_MixB"_qs);
  QVariant upper;
  Find(u"/Generated/Constraints/uint_12_DataConstr"_qs)->GetProperty(Prop::IntUpperLimit, &upper);
  EXPECT_EQ(upper.toString(), u"4095"_qs);
  EXPECT_EQ(IntOf(Find(u"/Generated/Types/T_Dyn"_qs).Get(), Prop::SizeSemantics), 1) << "a dynamic length";
  // The signal no PDU carries gets nothing, with the reason.
  EXPECT_FALSE(Find(u"/Body/Ecus/BodyEcu/P_Lost"_qs));
  EXPECT_FALSE(Find(u"/Generated/Interfaces/If_Lost"_qs)) << "no empty interface stays";
  EXPECT_TRUE(run->Report().join(QString()).contains(u"missing mapping information on the network signal </Body/Signals/Lost>"_qs));
  EXPECT_EQ(run->CreatedPorts(), 7);
  EXPECT_EQ(run->CreatedMappings(), 7);

  // The saved extract holds the ports and their mappings, in the ECU project of the composition.
  const QString saved = Saved(u"ecus.arxml"_qs);
  EXPECT_EQ(saved.count(u"<P-PORT-PROTOTYPE"_qs), 7);
  EXPECT_EQ(saved.count(u"<SENDER-RECEIVER-TO-SIGNAL-MAPPING"_qs), 1 + 5);
  EXPECT_EQ(saved.count(u"<SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"_qs), 2);
  EXPECT_EQ(saved.count(u"<SENDER-REC-ARRAY-ELEMENT-MAPPING"_qs), 2);
  EXPECT_EQ(saved.count(u"<SENDER-REC-RECORD-ELEMENT-MAPPING"_qs), 2);
  EXPECT_TRUE(saved.contains(u"<CONTEXT-PORT-REF DEST=\"P-PORT-PROTOTYPE\">/Body/Ecus/BodyEcu/P_Temp</CONTEXT-PORT-REF>"_qs));
  EXPECT_TRUE(saved.contains(u"<CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Body/Ecus/BodyProject/Root"_qs));
  EXPECT_TRUE(saved.contains(u"\r\n"_qs)) << "the file keeps its line ends";
  // The ports start from the init values the I-signals are sent with: the speed's constant, the
  // blob's one number in each of its six bytes, the groups' members' values at their elements.
  EXPECT_EQ(saved.count(u"<NONQUEUED-SENDER-COM-SPEC>"_qs), 4);
  auto specOf = [&](const char* element) {
    const qsizetype at = saved.indexOf(u"/Generated/Interfaces/"_qs + QString::fromLatin1(element) + u"</DATA-ELEMENT-REF>"_qs);
    return at < 0 ? QString() : saved.mid(at, saved.indexOf(u"</NONQUEUED-SENDER-COM-SPEC>"_qs, at) - at);
  };
  const QString blob = specOf("If_Blob/Blob");
  EXPECT_EQ(blob.count(u"<VALUE>255</VALUE>"_qs), 6) << blob.toStdString();
  EXPECT_TRUE(blob.contains(u"<ARRAY-VALUE-SPECIFICATION>"_qs)) << blob.toStdString();
  const QString pos = specOf("If_Pos/If_Pos");
  EXPECT_TRUE(pos.contains(QRegularExpression(u"<VALUE>1</VALUE>\\s*</NUMERICAL-VALUE-SPECIFICATION>\\s*"
                                              u"<NUMERICAL-VALUE-SPECIFICATION>\\s*<VALUE>0</VALUE>"_qs)))
      << pos.toStdString();
  const QString mix = specOf("If_Mix/If_Mix");
  EXPECT_TRUE(mix.contains(QRegularExpression(u"<SHORT-LABEL>MixA</SHORT-LABEL>\\s*<VALUE>0</VALUE>"_qs))) << mix.toStdString();
  EXPECT_TRUE(mix.contains(QRegularExpression(u"<SHORT-LABEL>MixB</SHORT-LABEL>\\s*<VALUE>2</VALUE>"_qs))) << mix.toStdString();
  EXPECT_TRUE(saved.contains(u"<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Generated/Interfaces/If_Speed/Speed</DATA-ELEMENT-REF>"_qs));
  EXPECT_EQ(saved.count(u">/Body/Constants/SpeedInit</CONSTANT-REF>"_qs), 2);
  const QString types = Saved(u"platform.arxml"_qs);
  EXPECT_TRUE(types.contains(u"<SHORT-NAME>If_Speed</SHORT-NAME>"_qs));
  EXPECT_TRUE(types.contains(u"<SHORT-NAME>uint_12_DataConstr</SHORT-NAME>"_qs));
  // Base types without a native declaration get one, also when only a group member stands on
  // them (MixB on the signed 16-bit type).
  EXPECT_TRUE(types.contains(u"<NATIVE-DECLARATION>uint8</NATIVE-DECLARATION>"_qs));
  EXPECT_TRUE(types.contains(u"<NATIVE-DECLARATION>sint16</NATIVE-DECLARATION>"_qs));
  EXPECT_TRUE(types.contains(u"<NATIVE-DECLARATION>unsigned short</NATIVE-DECLARATION>"_qs)) << "one it has stays";
  // The temperature's type takes the invalid value its I-signal is sent with.
  const qsizetype temp = types.indexOf(u"<SHORT-NAME>T_Temp</SHORT-NAME>"_qs);
  ASSERT_GT(temp, 0);
  const QString tempType = types.mid(temp, types.indexOf(u"</IMPLEMENTATION-DATA-TYPE>"_qs, temp) - temp);
  EXPECT_TRUE(tempType.contains(u"<INVALID-VALUE>"_qs)) << tempType.toStdString();
  EXPECT_TRUE(tempType.contains(u"<VALUE>4095</VALUE>"_qs)) << tempType.toStdString();
}

// What port creation makes checks clean: the byte arrays of a long and of a dynamic-length
// signal mapped onto them, and the 12-bit signal's invalid value at the top of its length's
// range (the range's limits are closed where the constraint leaves the interval type out).
TEST_F(SignalPortCreationTest, WhatItMakesTheCheckerFindsNothingAgainst) {
  const WorkspaceCheck before = CheckSaved(u"BodyProject"_qs);
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  EXPECT_TRUE(RunInSet(*run, Items({"Speed", "Temp", "Level", "Blob", "Dyn", "Pos", "Mix"})))
      << run->Report().join(u'|').toStdString();
  Saved(u"ecus.arxml"_qs);
  for (const QString& f : {u"ecus.arxml"_qs, u"platform.arxml"_qs})
    EXPECT_EQ(mr::test::SchemaFindings(dir.filePath(f)), QStringList()) << f.toStdString();
  const WorkspaceCheck after = CheckSaved(u"BodyProject"_qs);
  EXPECT_TRUE(NewCheckerFindings(before, after).isEmpty()) << after.Text();
  EXPECT_FALSE(after.output.contains(u"40026"_qs)) << after.Text();
  EXPECT_FALSE(after.output.contains(u"40040"_qs)) << after.Text();
}

TEST_F(SignalPortCreationTest, PortsGoToTheChosenCompositionAndZeroLengthSignalsGetTriggers) {
  auto run = MakeRun("/Body/Ecus/SeatEcu");
  EXPECT_TRUE(RunInSet(*run, Items({"Tick", "Speed"}, 2)));
  EXPECT_FALSE(Find(u"/Body/Ecus/BodyEcu/P_Speed"_qs));
  ComPtr<IElement> speed = Find(u"/Body/Ecus/SeatEcu/P_Speed"_qs), tick = Find(u"/Body/Ecus/SeatEcu/P_Tick"_qs);
  ASSERT_TRUE(speed);
  ASSERT_TRUE(tick);
  EXPECT_EQ(IntOf(speed.Get(), Prop::Direction), 1) << "a received signal gives a required port";
  EXPECT_EQ(IntOf(tick.Get(), Prop::Direction), 1);
  QVariant ik;
  Find(u"/Generated/Interfaces/If_Tick"_qs)->GetProperty(Prop::InterfaceKind, &ik);
  EXPECT_EQ(ik.toInt(), 6) << "a trigger interface";
  const QString saved = Saved(u"ecus.arxml"_qs);
  const qsizetype seat = saved.indexOf(u"<SHORT-NAME>SeatProject</SHORT-NAME>"_qs);
  EXPECT_GT(saved.indexOf(u"<TRIGGER-TO-SIGNAL-MAPPING"_qs), seat) << "the mappings are the Seat project's";
  EXPECT_GT(saved.lastIndexOf(u"/Body/Ecus/SeatEcu/P_Speed</CONTEXT-PORT-REF>"_qs), seat);
}

TEST_F(SignalPortCreationTest, EveryRefusalSaysWhyAndMakesNothing) {
  struct Case {
    const char* what;
    std::vector<const char*> names;
    int granularity, creation;
    bool withPackages;
    const char* says;
  } cases[] = {
      {"mixed lengths for one port", {"Speed", "Tick"}, 1, 0, true, "incompatible lengths"},
      {"a group and a zero-length signal", {"Pos", "Tick"}, 1, 0, true, "incompatible lengths"},
      {"no packages", {"Speed"}, 0, 0, false, "has to be selected"},
      {"component ports without a target", {"Speed"}, 0, 1, true, "Target Component Prototype is missing"},
      {"nothing selected", {}, 0, 0, true, "no signal or signal group is selected"},
      {"a base type the workspace lacks", {"Odd"}, 0, 0, true,
       "missing base type reference on network signal </Body/Signals/Odd>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = MakeRun("/Body/Ecus/BodyEcu");
    if (!c.withPackages) run->SetPackages(nullptr, nullptr, nullptr, nullptr);
    run->SetGranularity(c.granularity);
    run->SetCreationIndex(c.creation);
    std::vector<PortCreationItem> items;
    for (const char* s : c.names) items.push_back({Find(u"/Body/Signals/"_qs + QString::fromLatin1(s)), 1});
    EXPECT_FALSE(RunInSet(*run, items));
    EXPECT_TRUE(run->Report().join(QString()).contains(QString::fromLatin1(c.says))) << run->Report().join(u'|').toStdString();
    EXPECT_EQ(run->CreatedPorts(), 0);
  }
  // Different directions in one port.
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  run->SetGranularity(1);
  EXPECT_FALSE(RunInSet(*run, {{Find(u"/Body/Signals/Speed"_qs), 1}, {Find(u"/Body/Signals/Temp"_qs), 2}}));
  EXPECT_TRUE(run->Report().join(QString()).contains(u"different communication directions"_qs));
  EXPECT_FALSE(Find(u"/Generated/Interfaces/If_Speed"_qs));
}

// The port a selected signal's direction gives, for a data signal and a trigger alike: sent a
// provided port, received or sent and received a required one, any other direction none (with
// the reason), each edge of the directions.
TEST_F(SignalPortCreationTest, TheDirectionGivesThePortsKind) {
  const struct {
    int direction;
    int kind;  // -1: no port
  } rows[] = {{-1, -1}, {0, -1}, {2, 1}, {3, 1}, {4, -1}, {1, 0}};
  for (const char* signal : {"Speed", "Tick"}) {
    int made = 0;
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(signal) + " " + std::to_string(r.direction));
      auto run = MakeRun("/Body/Ecus/BodyEcu");
      EXPECT_EQ(RunInSet(*run, Items({signal}, r.direction)), r.kind >= 0) << run->Report().join(u'|').toStdString();
      const QString name = u"/Body/Ecus/BodyEcu/P_"_qs + QString::fromLatin1(signal) +
                           (made ? u'_' + QString::number(made) : QString());
      if (r.kind < 0) {
        EXPECT_TRUE(run->Report().join(QString()).contains(u"its communication direction is neither sent nor received"_qs))
            << run->Report().join(u'|').toStdString();
        EXPECT_FALSE(Find(name));
        continue;
      }
      ++made;
      ASSERT_TRUE(Find(name)) << run->Report().join(u'|').toStdString();
      EXPECT_EQ(IntOf(Find(name).Get(), Prop::Direction), r.kind);
    }
  }
}

// A signal the ECU project already sends gets no second sender, in either granularity and also
// for a group or a trigger, also where the ECU sends and receives it; it may still be received
// once more, and the other signals of the selection are made.
TEST_F(SignalPortCreationTest, ASignalTheEcuAlreadySendsGetsNoSecondSender) {
  ASSERT_TRUE(RunInSet(*MakeRun("/Body/Ecus/BodyEcu"), Items({"Speed", "Pos", "Tick"})));
  for (int granularity : {0, 1}) {
    SCOPED_TRACE(granularity);
    for (const char* sent : {"Speed", "Pos", "Tick"}) {
      SCOPED_TRACE(sent);
      auto run = MakeRun("/Body/Ecus/BodyEcu");
      run->SetGranularity(granularity);
      EXPECT_FALSE(RunInSet(*run, Items({sent})));
      const QString name = QString::fromLatin1(sent);
      EXPECT_TRUE(run->Report().join(QString()).contains(u"No port prototype was created for </Body/Signals/"_qs + name +
                                                         u">: the ECU already sends it through </Body/Ecus/BodyEcu/P_"_qs +
                                                         name + u">."_qs))
          << run->Report().join(u'|').toStdString();
      EXPECT_FALSE(Find(u"/Body/Ecus/BodyEcu/P_"_qs + name + u"_1"_qs));
    }
  }
  // Sent and received (direction 3), each gets a receiver, in either granularity: never a second
  // sender. The project maps each signal from one provided port still.
  const auto providedPortsOnto = [&](const QString& signal) {
    int n = 0;
    for (int k : {kind::kDataElementInstance, kind::kTriggerToSignalMapping}) {
      ComPtr<mr::objsrv::ICollection> mappings;
      EXPECT_EQ(Find(u"/Body/Ecus/BodyProject"_qs)->GetChildrenOfKind(k, &mappings), S_OK);
      int count = 0;
      mappings->GetCount(&count);
      for (int i = 1; i <= count; ++i) {
        ComPtr<IElement> m, port;
        mappings->GetItem(i, &m);
        if (RefPath(m.Get(), Prop::MappedSignal) != signal || m->GetReference(Prop::AccessedPort, &port) != S_OK) continue;
        if (IntOf(port.Get(), Prop::Direction) != 1) ++n;
      }
    }
    return n;
  };
  for (int granularity : {0, 1}) {
    SCOPED_TRACE(granularity);
    for (const char* both : {"Speed", "Pos", "Tick"}) {
      SCOPED_TRACE(both);
      auto run = MakeRun("/Body/Ecus/BodyEcu");
      run->SetGranularity(granularity);
      EXPECT_TRUE(RunInSet(*run, Items({both}, 3))) << run->Report().join(u'|').toStdString();
      const QString name = QString::fromLatin1(both);
      const QString made = u"/Body/Ecus/BodyEcu/P_"_qs + name + u'_' + QString::number(granularity + 1);
      ASSERT_TRUE(Find(made)) << run->Report().join(u'|').toStdString();
      EXPECT_EQ(IntOf(Find(made).Get(), Prop::Direction), 1) << "a required port";
      EXPECT_EQ(providedPortsOnto(u"/Body/Signals/"_qs + name), 1);
    }
  }
  // Beside a signal made before, the others are made; a received one is made again.
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  EXPECT_TRUE(RunInSet(*run, Items({"Speed", "Temp"})));
  EXPECT_EQ(run->CreatedPorts(), 1);
  EXPECT_TRUE(Find(u"/Body/Ecus/BodyEcu/P_Temp"_qs));
  auto receiving = MakeRun("/Body/Ecus/BodyEcu");
  EXPECT_TRUE(RunInSet(*receiving, Items({"Speed"}, 2)));
  EXPECT_EQ(IntOf(Find(u"/Body/Ecus/BodyEcu/P_Speed_3"_qs).Get(), Prop::Direction), 1);
  EXPECT_EQ(Saved(u"ecus.arxml"_qs).count(u"<SENDER-RECEIVER-TO-SIGNAL-MAPPING"_qs), 1 + 3 + 2);  // Speed both ways twice
  EXPECT_EQ(mr::test::SchemaFindings(dir.filePath(u"ecus.arxml"_qs)), QStringList());
}

TEST_F(SignalPortCreationTest, OnePortForAllSignalsAndComponentPortsOfTheTarget) {
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  run->SetGranularity(1);
  run->SetCreationIndex(1);
  run->SetTargetComponentPrototype(run->FindTargetComponentPrototype(u"Ctrl"_qs).Get());
  EXPECT_TRUE(RunInSet(*run, Items({"Speed", "Temp"})));
  ComPtr<IElement> iface = Find(u"/Generated/Interfaces/If_Speed"_qs);
  ASSERT_TRUE(iface);
  EXPECT_TRUE(Find(u"/Generated/Interfaces/If_Speed/Temp"_qs)) << "the later signal joins the shared interface";
  EXPECT_TRUE(Find(u"/Body/Swcs/Ctrl/P_Speed"_qs)) << "the component port";
  const QString saved = Saved(u"ecus.arxml"_qs);
  EXPECT_TRUE(saved.contains(u"<TARGET-P-PORT-REF DEST=\"P-PORT-PROTOTYPE\">/Body/Swcs/Ctrl/P_Speed</TARGET-P-PORT-REF>"_qs));
  EXPECT_EQ(run->CreatedMappings(), 2);
}

TEST_F(SignalPortCreationTest, WithoutThePlatformTypesAByteArrayGetsTheWorkspacesOwnUint8) {
  ASSERT_EQ(Find(u"/AUTOSAR_Platform"_qs)->Delete(), S_OK);
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  EXPECT_TRUE(RunInSet(*run, Items({"Blob", "Dyn", "Level"})));
  // The first array makes /DataTypes/PlatformTypes/uint8, the second finds it.
  ComPtr<IElement> uint8 = Find(u"/DataTypes/PlatformTypes/uint8"_qs);
  ASSERT_TRUE(uint8);
  EXPECT_EQ(IntOf(uint8.Get(), Prop::Category), 12);
  for (const char* type : {"/Generated/Types/T_Blob/Element", "/Generated/Types/T_Dyn/Element"})
    EXPECT_EQ(RefPath(Find(QString::fromLatin1(type)).Get(), Prop::DataType), u"/DataTypes/PlatformTypes/uint8"_qs) << type;
  // A single signal on the platform-type path keeps a type reference to nothing, with the word.
  EXPECT_EQ(RefPath(Find(u"/Generated/Types/T_Level"_qs).Get(), Prop::ReferencedType), QString());
  EXPECT_TRUE(run->Report().join(QString()).contains(u"AUTOSAR platform type 'uint8' not found."_qs));
  EXPECT_EQ(run->CreatedPorts(), 3);
}

// The base type the platform's uint8 stands on, and whether one run then types its byte arrays
// and its base-less signal with the workspace's own uint8 on the signals' base type u8: where
// the platform's base type is another u8 than the one the signals are sent in (the project would
// use two base types of one name), and only there.
struct PlatformBaseCase {
  const char* name;
  const char* platformBase;  // "" none, else the path of the platform uint8's base type
  bool standIn;
  bool withTemp = true;  // the run holds the signal sent in u8; else another I-signal of the workspace is
};

class PlatformBaseTest : public SignalPortCreationTest, public ::testing::WithParamInterface<PlatformBaseCase> {};

TEST_P(PlatformBaseTest, OneRunsTypesStandOnTheBaseTypesTheSignalsAreSentIn) {
  const PlatformBaseCase& c = GetParam();
  {
    mr::objsrv::ChangeSetScope scope(t.Root());
    const QString base = QString::fromLatin1(c.platformBase);
    if (base.startsWith(u"/AUTOSAR_Platform/BaseTypes/"_qs)) {
      ComPtr<IElement> package, made;
      ASSERT_EQ(t.Root()->CreateElement(kind::kPackage, Find(u"/AUTOSAR_Platform"_qs).Get(), u"BaseTypes"_qs, -1, &package), S_OK);
      ASSERT_EQ(t.Root()->CreateElement(kind::kBaseType, package.Get(), base.section(u'/', -1), -1, &made), S_OK);
      ASSERT_EQ(made->SetProperty(Prop::BaseTypeSize, 8), S_OK);
    }
    if (!base.isEmpty()) {
      ASSERT_EQ(Find(u"/AUTOSAR_Platform/ImplementationDataTypes/uint8"_qs)->SetReference(Prop::BaseType, Find(base).Get()), S_OK);
    }
    ASSERT_EQ(scope.Commit(), S_OK);
  }
  Saved(u"ecus.arxml"_qs);
  const WorkspaceCheck before = CheckSaved(u"BodyProject"_qs);
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  ASSERT_TRUE(RunInSet(*run, c.withTemp ? Items({"Temp", "Blob", "Dyn", "Level"}) : Items({"Blob", "Dyn", "Level"})))
      << run->Report().join(u'|').toStdString();
  const QString uint8 = c.standIn ? u"/DataTypes/PlatformTypes/uint8"_qs : u"/AUTOSAR_Platform/ImplementationDataTypes/uint8"_qs;
  for (const char* type : {"/Generated/Types/T_Blob/Element", "/Generated/Types/T_Dyn/Element"})
    EXPECT_EQ(RefPath(Find(QString::fromLatin1(type)).Get(), Prop::DataType), uint8) << type;
  EXPECT_EQ(RefPath(Find(u"/Generated/Types/T_Level"_qs).Get(), Prop::ReferencedType), uint8);
  if (c.standIn) {
    EXPECT_EQ(RefPath(Find(uint8).Get(), Prop::BaseType), u"/Shared/u8"_qs);
    EXPECT_EQ(IntOf(Find(uint8).Get(), Prop::Category), 12);
  } else {
    EXPECT_FALSE(Find(u"/DataTypes"_qs)) << "no stand-in beside the platform's type";
  }
  Saved(u"ecus.arxml"_qs);
  for (const QString& f : QDir(dir.path()).entryList({u"*.arxml"_qs}, QDir::Files))
    EXPECT_EQ(mr::test::SchemaFindings(dir.filePath(f)), QStringList()) << f.toStdString();
  const WorkspaceCheck after = CheckSaved(u"BodyProject"_qs);
  EXPECT_TRUE(NewCheckerFindings(before, after).filter(u"40035"_qs).isEmpty()) << after.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Bases, PlatformBaseTest,
    ::testing::Values(PlatformBaseCase{"None", "", false}, PlatformBaseCase{"TheSignalsOwn", "/Shared/u8", false},
                      PlatformBaseCase{"AnotherName", "/AUTOSAR_Platform/BaseTypes/uint8", false},
                      PlatformBaseCase{"AnotherOfTheSameName", "/AUTOSAR_Platform/BaseTypes/u8", true},
                      PlatformBaseCase{"AnotherOfTheSameNameOutsideTheRun", "/AUTOSAR_Platform/BaseTypes/u8", true, false}),
    [](const ::testing::TestParamInfo<PlatformBaseCase>& info) { return std::string(info.param.name); });

TEST_F(SignalPortCreationTest, ASecondRunReFitsTheGroupsTypeAndReusesItsMembersTypes) {
  // The ECU sends the group, then receives it again (it sends it once only).
  for (int pass = 0; pass < 2; ++pass) {
    auto run = MakeRun("/Body/Ecus/BodyEcu");
    ASSERT_TRUE(RunInSet(*run, Items({"Mix"}, pass == 0 ? 1 : 2))) << pass;
  }
  // MixA's linear compu method does not suit an implementation type: its type has none, and is
  // the one the second run takes again.
  EXPECT_EQ(RefPath(Find(u"/Generated/Types/T_MixA"_qs).Get(), Prop::CompuMethod), QString());
  for (const char* made : {"/Generated/Types/T_MixA_1", "/Generated/Types/T_MixB_1", "/Generated/Types/Mix",
                           "/Generated/Types/T_Mix_1"})
    EXPECT_FALSE(Find(QString::fromLatin1(made))) << made;
  EXPECT_EQ(RefPath(Find(u"/Generated/Types/T_Mix/MixA"_qs).Get(), Prop::DataType), u"/Generated/Types/T_MixA"_qs);
  EXPECT_TRUE(Find(u"/Body/Ecus/BodyEcu/P_Mix_1"_qs)) << "a second port all the same";
}

TEST_F(SignalPortCreationTest, AGroupsProtectionMovesOntoTheNewDataElementWhenAsked) {
  for (bool takeOver : {false, true}) {
    SCOPED_TRACE(takeOver);
    auto run = MakeRun("/Body/Ecus/BodyEcu");
    PortCreationOptions o = run->Options();
    o.takeOverE2EProtection = takeOver;
    run->SetOptions(o);
    // Sent first, then received: the ECU sends a group once only.
    EXPECT_TRUE(RunInSet(*run, Items({"Pos"}, takeOver ? 2 : 1)));
    ComPtr<IElement> protection = Find(u"/Body/Constants/Protections/PosProtection"_qs);
    ASSERT_TRUE(protection);
    const QString port = takeOver ? u"/Body/Ecus/BodyEcu/P_Pos_1"_qs : QString();
    EXPECT_EQ(RefPath(protection.Get(), Prop::AccessedPort), port);
    EXPECT_EQ(RefPath(protection.Get(), Prop::ProtectedSignalGroup), takeOver ? QString() : u"/Body/Signals/Pos"_qs);
  }
  EXPECT_EQ(RefPath(Find(u"/Body/Constants/Protections/PosProtection"_qs).Get(), Prop::AccessedElement),
            u"/Generated/Interfaces/If_Pos_1/If_Pos"_qs);
}

TEST_F(SignalPortCreationTest, AdaptingRetypesASignalsElementAndPointsAGroupsElementMappingsAtItsMembers) {
  auto run = MakeRun("/Body/Ecus/BodyEcu");
  ASSERT_TRUE(RunInSet(*run, Items({"Speed", "Mix", "Pos"})));
  // The data mappings of the new ports, as the editor's rows name them.
  auto mappingOf = [&](const char* port) {
    ComPtr<mr::objsrv::ICollection> all;
    EXPECT_EQ(Find(u"/Body/Ecus/BodyProject"_qs)->GetChildrenOfKind(kind::kDataElementInstance, &all), S_OK);
    int n = 0;
    all->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> m;
      all->GetItem(i, &m);
      if (RefPath(m.Get(), Prop::AccessedPort) == u"/Body/Ecus/BodyEcu/"_qs + QString::fromLatin1(port)) return m;
    }
    return ComPtr<IElement>();
  };
  auto elementMappings = [&](IElement* mapping, int k) {
    std::vector<ComPtr<IElement>> out;
    ComPtr<mr::objsrv::ICollection> c;
    mapping->GetChildrenOfKind(k, &c);
    int n = 0;
    c->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      c->GetItem(i, &e);
      out.push_back(e);
    }
    return out;
  };
  ComPtr<IElement> mix = mappingOf("P_Mix"), pos = mappingOf("P_Pos");
  ASSERT_TRUE(mix);
  ASSERT_TRUE(pos);
  const std::vector<ComPtr<IElement>> posParts = elementMappings(pos.Get(), kind::kArrayElementSignalMapping);
  const std::vector<ComPtr<IElement>> mixParts = elementMappings(mix.Get(), kind::kRecordElementSignalMapping);
  ASSERT_EQ(posParts.size(), 2u);
  ASSERT_EQ(mixParts.size(), 2u);
  // What a user's later edits left: the speed's old interface typed on the 8-bit base type, the
  // array positions swapped, a structure element pointed at the other signal, a stale element.
  ComPtr<IElement> old, stale;
  {
    mr::objsrv::ChangeSetScope scope(t.Root());
    ASSERT_EQ(t.Root()->CreateElement(kind::kDataType, Find(u"/Generated/Types"_qs).Get(), u"OldSpeed"_qs, 12, &old), S_OK);
    ASSERT_EQ(old->SetReference(Prop::BaseType, Find(u"/Shared/u8"_qs).Get()), S_OK);
    ASSERT_EQ(Find(u"/Body/Interfaces/SpeedIf/Speed"_qs)->SetReference(Prop::DataType, old.Get()), S_OK);
    ASSERT_EQ(posParts[0]->SetReference(Prop::MappedSignal, Find(u"/Body/Signals/PosY"_qs).Get()), S_OK);
    ASSERT_EQ(posParts[1]->SetReference(Prop::MappedSignal, Find(u"/Body/Signals/PosX"_qs).Get()), S_OK);
    ASSERT_EQ(mixParts[0]->SetReference(Prop::MappedSignal, Find(u"/Body/Signals/MixB"_qs).Get()), S_OK);
    ASSERT_EQ(Find(u"/Generated/Types/T_Mix"_qs)->CreateChild(kind::kImplementationRecordElement, u"Stale"_qs, 17, &stale),
              S_OK);
    ASSERT_EQ(scope.Commit(), S_OK);
  }
  const QString mixFirst = RefPath(mixParts[0].Get(), Prop::ImplementationMember);
  auto named = [&](std::initializer_list<const char*> names) {
    std::vector<ComPtr<IElement>> out;
    for (const char* n : names) out.push_back(Find(u"/Body/Signals/"_qs + QString::fromLatin1(n)));
    return out;
  };
  struct Case {
    const char* what;
    const char* dataElement;
    ComPtr<IElement> mapping;
    const char* signal;
    std::vector<ComPtr<IElement>> listed;
    bool changed;
    const char* says;  // empty: nothing
  } cases[] = {
      {"a value type on another base type", "/Body/Interfaces/SpeedIf/Speed", nullptr, "Speed", {}, true,
       "Set data type of data element <Speed> to <T_Speed>."},
      {"a type that already fits", "/Body/Interfaces/SpeedIf/Speed", nullptr, "Speed", {}, true, ""},
      {"no value type", "/Generated/Interfaces/If_Mix/If_Mix", nullptr, "Speed", {}, false,
       "it is no value type on a base type"},
      {"a structure onto an array group", "/Generated/Interfaces/If_Mix/If_Mix", pos, "Pos", named({"PosX", "PosY"}),
       false, "Complex data type type differs from signal group type"},
      {"one listed member of the array", "/Generated/Interfaces/If_Pos/If_Pos", pos, "Pos", named({"PosX"}), true, ""},
      {"the other one", "/Generated/Interfaces/If_Pos/If_Pos", pos, "Pos", named({"PosX", "PosY"}), true, ""},
      {"the structure", "/Generated/Interfaces/If_Mix/If_Mix", mix, "Mix", named({"MixA", "MixB"}), true, ""},
      {"nothing left to move", "/Generated/Interfaces/If_Mix/If_Mix", mix, "Mix", named({"MixA", "MixB"}), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto adapt = MakeRun("/Body/Ecus/BodyEcu");
    bool changed = false;
    mr::objsrv::ChangeSetScope scope(t.Root());
    adapt->AdaptDataElement(Find(QString::fromLatin1(c.dataElement)).Get(), c.mapping.Get(),
                            Find(u"/Body/Signals/"_qs + QString::fromLatin1(c.signal)).Get(), c.listed, &changed);
    ASSERT_EQ(scope.Commit(), S_OK);
    EXPECT_EQ(changed, c.changed);
    const QString said = adapt->Report().join(QString());
    if (*c.says) {
      EXPECT_TRUE(said.contains(QString::fromLatin1(c.says))) << said.toStdString();
    } else {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
  }
  // The speed's element re-uses the type the port creation made; the group parts point at their
  // signals again, the stale structure element is gone.
  EXPECT_EQ(RefPath(Find(u"/Body/Interfaces/SpeedIf/Speed"_qs).Get(), Prop::DataType), u"/Generated/Types/T_Speed"_qs);
  EXPECT_FALSE(Find(u"/Generated/Types/T_Speed_1"_qs));
  EXPECT_EQ(RefPath(posParts[0].Get(), Prop::MappedSignal), u"/Body/Signals/PosX"_qs);
  EXPECT_EQ(RefPath(posParts[1].Get(), Prop::MappedSignal), u"/Body/Signals/PosY"_qs);
  EXPECT_EQ(RefPath(mixParts[0].Get(), Prop::MappedSignal), u"/Body/Signals/"_qs + mixFirst.section(u'/', -1));
  EXPECT_FALSE(Find(u"/Generated/Types/T_Mix/Stale"_qs));
  const QString saved = Saved(u"ecus.arxml"_qs);
  EXPECT_TRUE(saved.contains(u"<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Generated/Types/T_Speed</TYPE-TREF>"_qs));
  EXPECT_FALSE(Saved(u"platform.arxml"_qs).contains(u"Stale"_qs));
}

TEST(PortCreationNames, LimitsDeclarationsAndArrayChoice) {
  struct Limit {
    int encoding, length;
    const char *lower, *upper;
  } limits[] = {{12, 12, "0", "4095"}, {1, 10, "-512", "511"}, {14, 3, "0", "1"}, {6, 32, "0", "0"},
                {12, 64, "0", "18446744073709551615"}, {0, 64, "-9223372036854775808", "9223372036854775807"},
                {12, 0, "0", "0"}};
  for (const Limit& l : limits) {
    EXPECT_EQ(FormatLengthLimit(l.encoding, l.length, true), QString::fromLatin1(l.lower)) << l.encoding << "/" << l.length;
    EXPECT_EQ(FormatLengthLimit(l.encoding, l.length, false), QString::fromLatin1(l.upper)) << l.encoding << "/" << l.length;
  }
  PortCreationOptions o;
  o.dataConstraintPrefix = QStringLiteral("C_");
  EXPECT_EQ(MakeLengthConstraintName(1, 10, o), u"C_C2_10_DataConstr"_qs);
  EXPECT_EQ(MakeNativeDeclaration(12, 8), u"uint8"_qs);
  EXPECT_EQ(MakeNativeDeclaration(1, 12), u"sint16"_qs);
  EXPECT_EQ(MakeNativeDeclaration(6, 64), u"float64"_qs);
  EXPECT_EQ(MakeNativeDeclaration(14, 8), u"boolean"_qs);
  EXPECT_EQ(MakeNativeDeclaration(14, 16), QString());
  EXPECT_EQ(MakeNativeDeclaration(2, 8), QString());
  struct Arr {
    int type, length;
    bool dynamic;
    int size, encoding;
    bool array;
  } arrays[] = {{1, 64, true, -1, -1, false}, {0, 16, true, -1, -1, true},  {2, 16, false, 8, 12, true},
                {2, 16, false, 8, 7, true},   {0, 40, false, -1, -1, true}, {0, 32, false, -1, -1, false},
                {0, 8, false, 8, 9, true},    {0, 64, false, 64, 12, false}};
  for (const Arr& a : arrays)
    EXPECT_EQ(NeedsArrayDataType(a.type, a.length, a.dynamic, a.size, a.encoding), a.array) << a.type << "/" << a.length;
  EXPECT_EQ(UnsignedPlatformTypeName(20), u"uint32"_qs);
  EXPECT_EQ(UnsignedPlatformTypeName(65), QString());
}

}  // namespace

namespace {

TEST(PortCreationRemembered, AWorkspaceCloseEmptiesTheTextsAndKeepsTheSwitches) {
  PortCreationOptions& o = RememberedPortCreationOptions();
  o.portPrototypePrefix = QStringLiteral("P_");
  o.dataTypePackage = QStringLiteral("/Types");
  o.performAutoDataMapping = false;
  ResetRememberedPortCreationTexts();
  EXPECT_EQ(o.portPrototypePrefix, QString());
  EXPECT_EQ(o.dataTypePackage, QString());
  EXPECT_FALSE(o.performAutoDataMapping);
  o = PortCreationOptions();
}

}  // namespace
