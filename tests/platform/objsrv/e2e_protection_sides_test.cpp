// Where an end-to-end protection keeps the data element it protects: on the sender's side
// (SENDER-IREF) for a provided port, among the receivers (RECEIVER-IREFS) for a required one,
// whatever the protection held before; and what a cleared signal group leaves in the file.
// Written on a file as other tools write it (tabs, CRLF, UUIDs, comments) and saved.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/objsrv/collection.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

#define CH "/Chassis/"

class ProtectionSides : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("e2e_sides", {"chassis.arxml"}); }
  ComPtr<IElement> Protection(const char* name) { return ProtectionIn(t, name); }
  static ComPtr<IElement> ProtectionIn(TestingModel& model, const char* name) {
    const ComPtr<IElement> set = model.Find(QStringLiteral(CH "Protections"));
    ComPtr<ICollection> all;
    int n = 0;
    if (!set || FAILED(set->GetChildrenOfKind(kind::kEndToEndConnection, &all)) || FAILED(all->GetCount(&n))) return {};
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> p;
      all->GetItem(i, &p);
      if (p && NameOf(p.Get()) == QLatin1String(name)) return p;
    }
    ADD_FAILURE() << "no protection " << name;
    return {};
  }
  // The saved text of a protection, from its short name to its end.
  QString SavedText(const char* name) {
    const QString text = QString::fromUtf8(FileBytes("chassis.arxml"));
    const qsizetype at = text.indexOf(QStringLiteral("<SHORT-NAME>%1</SHORT-NAME>").arg(QLatin1String(name)));
    return at < 0 ? QString() : text.mid(at, text.indexOf(QStringLiteral("</END-TO-END-PROTECTION>"), at) - at);
  }
  static QString RefPath(const ComPtr<IElement>& e, Prop p) {
    ComPtr<IElement> target;
    if (!e || FAILED(e->GetReference(p, &target)) || !target) return QStringLiteral("-");
    return PathOf(target.Get());
  }
};

// The port decides the side, in the order the editors set the three references (data element,
// port, component) and whether the protection held nothing yet, the other side or its own.
TEST_F(ProtectionSides, TheInstanceReferenceGoesToTheSideOfItsPort) {
  const struct {
    const char* protection;
    const char* port;
    const char* component;
    bool receiver;
  } cases[] = {
      {"Fresh", CH "Display/SpeedIn", CH "ChassisEcu/Display", true},
      {"Unassigned", CH "Sensor/SpeedOut", CH "ChassisEcu/Sensor", false},
      {"SenderSide", CH "Display/SpeedIn", CH "ChassisEcu/Display", true},
      {"ReceiverOnly", CH "Sensor/SpeedOut", CH "ChassisEcu/Sensor", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.protection) + " " + c.port);
    const ComPtr<IElement> protection = Protection(c.protection);
    ASSERT_TRUE(protection);
    Ref(protection, Prop::AccessedElement, Find(CH "SpeedIf/Speed"));
    Ref(protection, Prop::AccessedPort, Find(c.port));
    Ref(protection, Prop::ContextComponent, Find(c.component));
    EXPECT_EQ(RefPath(protection, Prop::AccessedElement), QStringLiteral(CH "SpeedIf/Speed"));
    EXPECT_EQ(RefPath(protection, Prop::AccessedPort), QLatin1String(c.port));
    EXPECT_EQ(RefPath(protection, Prop::ContextComponent), QLatin1String(c.component));
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.protection) + " " + c.port);
    const QString saved = SavedText(c.protection);
    // One instance reference holding all three, on the port's side only.
    EXPECT_EQ(saved.count(QStringLiteral("<RECEIVER-IREF>")), c.receiver ? 1 : 0) << saved.toStdString();
    EXPECT_EQ(saved.count(QStringLiteral("<SENDER-IREF>")), c.receiver ? 0 : 1) << saved.toStdString();
    const QRegularExpression oneRef(c.receiver ? QStringLiteral("<RECEIVER-IREFS>\\s*<RECEIVER-IREF>\\s*<CONTEXT")
                                               : QStringLiteral("<SENDER-IREF>\\s*<CONTEXT"));
    EXPECT_TRUE(oneRef.match(saved).hasMatch()) << saved.toStdString();
    EXPECT_EQ(saved.count(QStringLiteral("TARGET-DATA-PROTOTYPE-REF DEST")), 1);
  }
  EXPECT_EQ(SchemaIssues("chassis.arxml"), std::string());
  // Read again, each names what it was given.
  TestingModel again;
  Reload(&again);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protection);
    const ComPtr<IElement> read = ProtectionIn(again, c.protection);
    EXPECT_EQ(RefPath(read, Prop::AccessedElement), QStringLiteral(CH "SpeedIf/Speed"));
    EXPECT_EQ(RefPath(read, Prop::AccessedPort), QLatin1String(c.port));
    EXPECT_EQ(RefPath(read, Prop::ContextComponent), QLatin1String(c.component));
  }
}

// Clearing the signal group takes its record along: a protection that had one loses just those
// lines, one that was given one and lost it again is saved as it was read.
TEST_F(ProtectionSides, AClearedSignalGroupLeavesNothingOfItsRecord) {
  const QByteArray original = FileBytes("chassis.arxml");
  const ComPtr<IElement> fresh = Protection("Fresh");
  ASSERT_TRUE(fresh);
  Ref(fresh, Prop::ProtectedSignalGroup, Find(CH "SpeedGroup"));
  EXPECT_EQ(RefPath(fresh, Prop::ProtectedSignalGroup), QStringLiteral(CH "SpeedGroup"));
  ASSERT_EQ(fresh->SetReference(Prop::ProtectedSignalGroup, nullptr), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(QString::fromUtf8(FileBytes("chassis.arxml")).toStdString(), QString::fromUtf8(original).toStdString());

  const ComPtr<IElement> grouped = Protection("Grouped");
  ASSERT_TRUE(grouped);
  ASSERT_EQ(grouped->SetReference(Prop::ProtectedSignalGroup, nullptr), S_OK);
  EXPECT_EQ(RefPath(grouped, Prop::ProtectedSignalGroup), QStringLiteral("-"));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  // The tool's group goes whole; the other tool's stays as it stood.
  QByteArray expected = original;
  const qsizetype from = expected.indexOf("\t\t\t\t\t\t\t\t\t<SDG GID=\"MR-TOOL-DATA\">");
  const QByteArray end = "\n\t\t\t\t\t\t\t\t\t</SDG>\r\n";
  const qsizetype to = expected.indexOf(end, expected.indexOf("</SDX-REF>", from)) + end.size();
  ASSERT_GT(from, 0);
  expected.remove(from, to - from);
  EXPECT_EQ(QString::fromUtf8(FileBytes("chassis.arxml")).toStdString(), QString::fromUtf8(expected).toStdString());
}

}  // namespace
