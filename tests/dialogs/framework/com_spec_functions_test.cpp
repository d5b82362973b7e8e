// The com spec functions of the port adaptation on a workspace of two files: a source component
// whose ports carry com specs of every form, a target component with the mapped interfaces, and
// an older component of the same name in another package.
#include "dialogs/framework/com_spec_functions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"
#include "platform/xml/arschema.h"
#include "tests/schema_check.h"

using mr::com::ComError;
using mr::com::ComPtr;
using namespace mr::objsrv;

namespace {

// MR_TEST_DATA has to be a plain string literal, because the compiler joins it to the literal that
// follows.
const QString kFixture = QStringLiteral(MR_TEST_DATA "/dialogs/comspecs");
// Prefix for the short port paths used in the tests. It ends in a slash, so "Receiver/VelocityIn"
// becomes /Shared/Ecu/Body/Components/Receiver/VelocityIn.
const QString kSwc = QStringLiteral("/Shared/Ecu/Body/Components/");

// Gives each test its own copy of the fixture in a temporary directory and a model opened on it.
// Elements belong to the model that is open when they are fetched, so a test has to fetch them
// again after Fresh or after TearDown and Open.
class ComSpecFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitObjectServer();
    mr::imex::InitImex();
    Fresh();
  }
  void TearDown() override {
    if (model_) model_->Close(0);
    model_ = nullptr;
  }
  // A new copy of the workspace, opened: nothing a test does can reach the fixture.
  void Fresh() {
    // The old model is closed first, because assigning a new QTemporaryDir below deletes the old
    // directory with the files that model was opened from.
    TearDown();
    dir_ = std::make_unique<QTemporaryDir>();
    QDirIterator it(kFixture, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = dir_->filePath(QDir(kFixture).relativeFilePath(from));
      // QFile::copy does not create missing directories, so the subdirectory of the file has to
      // exist before the copy.
      QDir().mkpath(QFileInfo(to).path());
      ASSERT_TRUE(QFile::copy(from, to));
      // QFile::copy carries over the permissions of the source. Without this, a read-only fixture
      // would give a read-only copy that a test could not save to.
      QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    Open();
  }
  // Kept apart from Fresh so that a test can close the model and open the same directory again,
  // with the files it has saved.
  void Open() {
    model_ = Model::Create();
    ASSERT_EQ(model_->Open(dir_->filePath("ComSpecs.mcf"), QString(), 0), S_OK);
  }

  // Reports an unknown path as a test failure and returns null. It uses EXPECT because the ASSERT
  // macros work only in functions that return void.
  ComPtr<IElement> At(const QString& path) {
    ComPtr<IElement> e;
    model_->FindByPath(path, &e);
    EXPECT_TRUE(e) << path.toStdString();
    return e;
  }
  // The index-th com spec of a kind (0 from the first) of the port.
  ComPtr<IElement> Spec(const QString& port, int kind, int index) {
    // A port starting with a slash is taken as a full path, which is how a test reaches the
    // component of the same name in the other package. Any other gets the kSwc prefix.
    ComPtr<IElement> p = At(port.startsWith(u'/') ? port : kSwc + port);
    if (!p) return nullptr;
    ComPtr<ICollection> specs;
    EXPECT_EQ(p->GetChildrenOfKind(kind, &specs), S_OK);
    ComPtr<IElement> e;
    // The collection counts from 1, so index 0 asks for item 1.
    EXPECT_EQ(specs->GetItem(index + 1, &e), S_OK) << port.toStdString() << " " << index;
    return e;
  }
  ComPtr<IElement> Sr(const QString& port, int index) { return Spec(port, kind::kSenderReceiverComSpec, index); }
  ComPtr<IElement> Cs(const QString& port, int index) { return Spec(port, kind::kClientServerComSpec, index); }
  ComPtr<IElement> Cal(const QString& port, int index) { return Spec(port, kind::kCalibrationComSpec, index); }

  // A failed read becomes the text "(none)", which differs from an empty QVariant. A test that
  // expects an empty QVariant therefore also proves that the read itself succeeded.
  static QVariant Value(const ComPtr<IElement>& e, Prop p) {
    QVariant v;
    const HRESULT hr = e->GetProperty(p, &v);
    return FAILED(hr) ? QVariant(QStringLiteral("(none)")) : v;
  }
  static QString Alive(const ComPtr<IElement>& e) { return Value(e, Prop::AliveTimeout).toString(); }

  // Every file of the model still fits the AUTOSAR content model of its release.
  void ExpectFilesFitSchema() {
    const auto* release = mr::xml::arschema::VersionByRelease("4.3.0");
    // Has to stop here when the release is unknown, since the loop below reads release->bit.
    ASSERT_TRUE(release);
    for (int d = 0; d < model_->DocumentCount(); ++d)
      for (const QString& issue : mr::test::SchemaFindings(model_->Document(d), release->bit))
        ADD_FAILURE() << model_->DocumentPath(d).toStdString() << ": " << issue.toStdString();
  }

  // Declared before model_ and so destroyed after it: the directory outlasts the model that was
  // opened from it.
  std::unique_ptr<QTemporaryDir> dir_;
  ComPtr<Model> model_;
};

using Values = std::vector<std::pair<Prop, QVariant>>;

TEST_F(ComSpecFunctionsTest, SenderReceiverAttributesFollowTheSidesBothPortsHave) {
  // An invalid QVariant, expected where the attribute can be read but has no value.
  const QVariant none;
  // Rows with copied false list the values the target has in the fixture, to show that nothing was
  // written: VelocityIn 0 keeps alive timeout "9" and filter 5. A both-ways port counts for
  // whichever side the other port has, so SpeedBoth can feed VelocityOut. Queued to non-queued is
  // a partial copy: end-to-end protection arrives, while the alive timeout stays "5".
  const struct {
    const char* what;
    QString sourcePort;
    int sourceIndex;
    QString targetPort;
    int targetIndex;
    bool copied;
    Values target;  // the target's attributes afterwards
  } cases[] = {
      {"provided to required",
       "SpeedSensor/SpeedOut",
       0,
       "Receiver/VelocityIn",
       0,
       false,
       {{Prop::AliveTimeout, "9"}, {Prop::ReceiveFilter, 5}, {Prop::UsesEndToEndProtection, none}}},
      {"required to provided",
       "SpeedSensor/SpeedIn",
       0,
       "Receiver/VelocityOut",
       0,
       false,
       {{Prop::TransmissionAcknowledge, false}, {Prop::UsesEndToEndProtection, false}}},
      {"both ways to provided: the sending side",
       "SpeedSensor/SpeedBoth",
       0,
       "Receiver/VelocityOut",
       0,
       true,
       {{Prop::TransmissionAcknowledge, true},
        {Prop::TransmissionAcknowledgeTimeout, 0.25},
        {Prop::UsesEndToEndProtection, true}}},
      {"both ways to both ways: the receiving side, then the sending side",
       "SpeedSensor/SpeedBoth",
       1,
       "Receiver/VelocityBoth",
       1,
       true,
       {{Prop::ReceiveFilter, 0},
        {Prop::UsesEndToEndProtection, true},
        {Prop::HandleNeverReceived, false},
        {Prop::EnableUpdate, false},
        {Prop::AliveTimeout, "0.3"}}},
      {"required to required",
       "SpeedSensor/SpeedIn",
       0,
       "Receiver/VelocityIn",
       0,
       true,
       {{Prop::ReceiveFilter, 15},
        {Prop::UsesEndToEndProtection, true},
        {Prop::HandleNeverReceived, true},
        {Prop::EnableUpdate, true},
        {Prop::AliveTimeout, "0.1"}}},
      {"queued to queued",
       "SpeedSensor/SpeedIn",
       1,
       "Receiver/VelocityIn",
       1,
       true,
       {{Prop::QueueLength, 4}, {Prop::UsesEndToEndProtection, true}}},
      {"queued to non-queued keeps what a queued one cannot give",
       "SpeedSensor/SpeedIn",
       1,
       "Receiver/VelocityTwice",
       0,
       true,
       {{Prop::AliveTimeout, "5"}, {Prop::UsesEndToEndProtection, true}}},
      {"a source without values clears the target's",
       "SpeedSensor/SpeedIn",
       2,
       "Receiver/VelocityIn",
       0,
       true,
       {{Prop::AliveTimeout, none}, {Prop::ReceiveFilter, none}, {Prop::EnableUpdate, none}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Several rows write to the same target, so each needs an untouched copy. After "required to
    // required", for example, VelocityIn 0 has alive timeout "0.1" instead of the fixture's "9".
    Fresh();
    const auto source = Sr(c.sourcePort, c.sourceIndex);
    const auto target = Sr(c.targetPort, c.targetIndex);
    EXPECT_EQ(CopySenderReceiverComSpecAttributes(source, target), c.copied);
    for (const auto& [p, v] : c.target) EXPECT_EQ(Value(target, p), v) << PropertyName(p);
    // Runs for the rows that copy nothing too, so the fixture itself has to fit the schema.
    ExpectFilesFitSchema();
  }
}

// In the fixture the target has acknowledge and end-to-end protection set to false, so the true
// values read at the end can only come from the copy.
TEST_F(ComSpecFunctionsTest, SenderReceiverCopyWritesInSchemaOrderAndRoundTrips) {
  const auto target = Sr("Receiver/VelocityOut", 0);
  ASSERT_TRUE(CopySenderReceiverComSpecAttributes(Sr("SpeedSensor/SpeedOut", 0), target));
  ExpectFilesFitSchema();
  ASSERT_EQ(mr::test::SaveChecked(model_), S_OK);
  // Closes and reopens the same directory. Fresh would bring back the fixture's files and lose
  // what was saved. The target fetched earlier belongs to the closed model, hence the second
  // lookup.
  TearDown();
  Open();
  const auto reread = Sr("Receiver/VelocityOut", 0);
  EXPECT_EQ(Value(reread, Prop::TransmissionAcknowledge), true);
  EXPECT_EQ(Value(reread, Prop::TransmissionAcknowledgeTimeout), 0.5);
  EXPECT_EQ(Value(reread, Prop::UsesEndToEndProtection), true);
}

TEST_F(ComSpecFunctionsTest, ComSpecsOfOtherKindsOrWithoutPortCopyNothing) {
  const auto target = Sr("Receiver/VelocityOut", 0);
  EXPECT_FALSE(CopySenderReceiverComSpecAttributes(Cs("SpeedSensor/DiagServer", 0), target));
  // Here the target serves as the source, so a wrong kind is tried on either side of the call, as
  // null is in the next two lines.
  EXPECT_FALSE(CopySenderReceiverComSpecAttributes(target, Cal("Receiver/CalibIn", 0)));
  EXPECT_FALSE(CopySenderReceiverComSpecAttributes(nullptr, target));
  EXPECT_FALSE(CopySenderReceiverComSpecAttributes(target, nullptr));
  EXPECT_FALSE(CopyClientServerComSpecAttributes(Sr("SpeedSensor/SpeedOut", 0), Cs("Receiver/DiagServer", 0)));
  EXPECT_FALSE(CopyClientServerComSpecAttributes(nullptr, nullptr));
  // Both targets must still have their fixture values, false and 1, after all the refused calls.
  EXPECT_EQ(Value(target, Prop::UsesEndToEndProtection), false);
  EXPECT_EQ(Value(Cs("Receiver/DiagServer", 0), Prop::QueueLength), 1);
}

// Stricter than the sender-receiver copy: a DiagBoth port on either side is enough to refuse.
// Between the two DiagServer ports the queue length goes from 1 to 3; in the refused rows the
// targets keep 1 and 9.
TEST_F(ComSpecFunctionsTest, ClientServerQueueLengthOnlyBetweenProvidedPorts) {
  const struct {
    QString source, target;
    bool copied;
    int queueAfter;
  } cases[] = {
      {"SpeedSensor/DiagServer", "Receiver/DiagServer", true, 3},
      {"SpeedSensor/DiagBoth", "Receiver/DiagServer", false, 1},
      {"SpeedSensor/DiagServer", "Receiver/DiagBoth", false, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.source + " -> " + c.target).toStdString());
    // The first two rows share a target. Without a new copy the second would find the 3 written by
    // the first instead of 1.
    Fresh();
    const auto target = Cs(c.target, 0);
    EXPECT_EQ(CopyClientServerComSpecAttributes(Cs(c.source, 0), target), c.copied);
    EXPECT_EQ(Value(target, Prop::QueueLength), c.queueAfter);
  }
  EXPECT_FALSE(CopyClientServerComSpecAttributes(Cs("SpeedSensor/DiagClient", 0), Cs("Receiver/DiagClient", 0)));
}

TEST_F(ComSpecFunctionsTest, MappedSenderReceiverComSpecs) {
  const QString mappings = QStringLiteral("/Shared/Mappings/IfMappings/");
  const struct {
    const char* what;
    QString sourcePort;
    int sourceIndex;
    QString mapping;
    QString targetPort;
    // The alive timeout identifies the com spec found, so the candidates in the fixture need
    // different values: "9" in VelocityIn, "1" for the first in VelocityTwice, "42" in the Legacy
    // port.
    QString foundAlive;  // the alive timeout of the com spec found; "-" for none found
  } cases[] = {
      {"the counterpart's com spec", "SpeedSensor/SpeedIn", 0, "SpeedToVelocity", "Receiver/VelocityIn", "9"},
      {"the first of two", "SpeedSensor/SpeedIn", 0, "SpeedToVelocity", "Receiver/VelocityTwice", "1"},
      {"in the port it is given, not one of the same name", "SpeedSensor/SpeedIn", 0, "SpeedToVelocity",
       "/Legacy/Receiver/VelocityIn", "42"},
      {"an element the mapping does not name", "SpeedSensor/SpeedIn", 2, "SpeedToVelocity", "Receiver/VelocityTwice",
       "-"},
      {"a mapping of operations", "SpeedSensor/SpeedIn", 0, "DiagToDiag", "Receiver/VelocityIn", "-"},
      {"a mapping of parameters", "SpeedSensor/SpeedIn", 0, "CalibToCalib2", "Receiver/VelocityIn", "-"},
      {"a port without com specs", "SpeedSensor/SpeedIn", 0, "SpeedToVelocity", "Receiver/VelocityNone", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that each row starts from null. The finder leaves its result
    // alone when it finds nothing, and a hit from an earlier row would otherwise remain.
    ComPtr<IElement> found;
    FindMappedSenderReceiverComSpec(Sr(c.sourcePort, c.sourceIndex), At(mappings + c.mapping),
                                    At(c.targetPort.startsWith(u'/') ? c.targetPort : kSwc + c.targetPort), &found);
    EXPECT_EQ(found ? Alive(found) : QStringLiteral("-"), c.foundAlive);
  }

  // The mapping names the source's element on its second side: the first side's element is
  // the counterpart.
  ComPtr<IElement> found;
  FindMappedSenderReceiverComSpec(Sr("SpeedSensor/SpeedOut", 1), At(mappings + "SpeedToVelocity"),
                                  At(kSwc + "Receiver/VelocityOut"), &found);
  ComPtr<IElement> expected = Sr("Receiver/VelocityOut", 1);
  ASSERT_TRUE(found);
  // Compared by path and key rather than by pointer, so the finder may return another object for
  // the same com spec.
  EXPECT_EQ(PathOf(found.Get()), PathOf(expected.Get()));
  QString key, expectedKey;
  found->GetKey(&key);
  expected->GetKey(&expectedKey);
  EXPECT_EQ(key, expectedKey);
}

TEST_F(ComSpecFunctionsTest, FindersLeaveTheResultAsItWasWhenNothingIsFound) {
  const auto mapping = At("/Shared/Mappings/IfMappings/SpeedToVelocity");
  const auto target = At(kSwc + "Receiver/VelocityIn");
  // A result that is not null beforehand, so that a finder that clears it on failure is caught as
  // well as one that sets it.
  const auto preset = Sr("Receiver/VelocityOut", 0);
  const ComPtr<IElement> nothing;
  const struct {
    const char* what;
    ComPtr<IElement> source, mapping, target;
  } cases[] = {
      {"no source", nothing, mapping, target},
      {"no mapping", Sr("SpeedSensor/SpeedIn", 0), nothing, target},
      {"no target", Sr("SpeedSensor/SpeedIn", 0), mapping, nothing},
      {"a source of another kind", Cs("SpeedSensor/DiagServer", 0), mapping, target},
      {"a mapping that is no interface mapping", Sr("SpeedSensor/SpeedIn", 0), At("/Shared/Interfaces/SpeedIf"),
       target},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IElement> result = preset;
    FindMappedSenderReceiverComSpec(c.source, c.mapping, c.target, &result);
    EXPECT_EQ(result.Get(), preset.Get());
    // The calibration finder gets the same rows and must find nothing in them either. The result
    // still holds the preset from the check above.
    FindMappedCalibrationComSpec(c.source, c.mapping, c.target, &result);
    EXPECT_EQ(result.Get(), preset.Get());
  }
}

TEST_F(ComSpecFunctionsTest, MappedCalibrationComSpecs) {
  const auto mapping = At("/Shared/Mappings/IfMappings/CalibToCalib2");
  const auto target = At(kSwc + "Receiver/CalibIn");
  ComPtr<IElement> found;
  FindMappedCalibrationComSpec(Cal("SpeedSensor/CalibIn", 0), mapping, target, &found);
  ASSERT_TRUE(found);
  ComPtr<IElement> parameter;
  // The com spec is recognised by the parameter it refers to: the mapping has to lead from the
  // source's parameter to K in the other interface.
  EXPECT_EQ(found->GetReference(Prop::AccessedElement, &parameter), S_OK);
  EXPECT_EQ(PathOf(parameter.Get()), "/Shared/Interfaces/CalibIf2/K");

  // "Offset" is in both interfaces, but the mapping does not pair them.
  found = nullptr;
  FindMappedCalibrationComSpec(Cal("SpeedSensor/CalibIn", 1), mapping, target, &found);
  EXPECT_FALSE(found);
  FindMappedCalibrationComSpec(Cal("SpeedSensor/CalibIn", 0), At("/Shared/Mappings/IfMappings/SpeedToVelocity"), target,
                               &found);
  EXPECT_FALSE(found);
  FindMappedCalibrationComSpec(Sr("SpeedSensor/SpeedIn", 0), mapping, target, &found);
  EXPECT_FALSE(found);
}

// An element that is not a port raises an error, whereas a null target, tested above, just finds
// nothing.
TEST_F(ComSpecFunctionsTest, ATargetThatIsNoPortRaises) {
  ComPtr<IElement> found;
  try {
    FindMappedSenderReceiverComSpec(Sr("SpeedSensor/SpeedIn", 0), At("/Shared/Mappings/IfMappings/SpeedToVelocity"),
                                    At("/Shared/Interfaces/VelocityIf"), &found);
    // Reached only when the call returns normally, which would otherwise let the test pass without
    // checking any error.
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
  EXPECT_FALSE(found);
}

TEST_F(ComSpecFunctionsTest, AReadOnlyTargetRaisesTheServersRefusal) {
  const auto target = Sr("Receiver/VelocityIn", 0);
  // The lock is set on the component, not on the com spec or its port, so the test also relies on
  // it covering the elements below.
  ASSERT_EQ(At(kSwc + "Receiver").As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  try {
    CopySenderReceiverComSpecAttributes(Sr("SpeedSensor/SpeedIn", 0), target);
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.Error(), MR_E_LOCKED);
    EXPECT_FALSE(e.Description().isEmpty());
  }
  // The same copy without the lock gives "0.1", so "9" shows that this attribute was not written
  // before the error was raised.
  EXPECT_EQ(Alive(target), "9");
}

}  // namespace
