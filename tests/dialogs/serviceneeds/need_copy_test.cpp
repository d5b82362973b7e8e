// A copy of a service need (the service needs table's Copy) on files as another tool writes them
// (tabs, CRLF, UUIDs on every element, a comment among the assignments, an assignment of a port
// that is gone, a port or data element assigned twice, a role left out, a local variable's
// assignment, a FID and a port group no file holds): the copy's assignments are the original's,
// each as the original names it, in its order, and so are its FID and represented port group; the original stays byte for byte, and the saved files hold nothing new for the content
// model, nor for the checker but the copy's own findings of the original's references to nothing.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/service_need_data.h"

namespace {

const QString kNeedCopyShipped = QStringLiteral(MR_SOURCE_DIR "/resources/predefines/ServicePortInterfaces_4.3.1.arxml");

class NeedCopyTest : public DialogTest {
 protected:
  void Open(const QString& file, const char* typePath, const char* needName) {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {kNeedCopyShipped, file};
    DialogTest::SetUp();
    file_ = file;
    original = Text();
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QLatin1String(typePath)));
    type = new VComponentTypeDlgData(config);
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String(needName)) need = n.Get();
    ASSERT_TRUE(need);
  }
  void SetUp() override {}
  QString Text() const {
    QFile f(dir.filePath(file_));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Copies the need as the table's Copy does and stores the type in one change set; the copy's
  // new name is the original's with "Copy" after it.
  void CopyAndStore() {
    VSmartPtr<VDialogData> copy = need->Clone();
    auto* copied = dynamic_cast<VServiceNeedsDlgData*>(copy.Get());
    ASSERT_TRUE(copied);
    copied->DetachElement();
    copied->autoNeedName = true;
    copied->SetName(need->GetName() + QStringLiteral("Copy"));
    type->AddServiceNeed(copied);
    ASSERT_TRUE(StoreInChangeSet(type.Get()));
    ASSERT_TRUE(copied->HasElement());
  }
  // The list (tag) of the dependency named name in the text, without its UUIDs and comments:
  // what the assignments name, in their order.
  static QString ListOf(const QString& text, const QString& name, const char* tag) {
    const qsizetype at = text.indexOf(QStringLiteral("<SHORT-NAME>%1</SHORT-NAME>").arg(name));
    if (at < 0) return {};
    const QString close = QStringLiteral("</%1>").arg(QLatin1String(tag));
    const QRegularExpression open(QStringLiteral("<%1[ >]").arg(QLatin1String(tag)));
    const qsizetype from = text.indexOf(open, at), to = text.indexOf(close, at);
    if (from < 0 || to < from) return {};
    QString list = text.mid(from, to + close.size() - from);
    list.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
    list.remove(QRegularExpression(QStringLiteral("\t*<!--[^>]*-->\r\n")));
    return list;
  }

  QString file_;
  QString original;
  VSmartPtr<VComponentTypeDlgData> type;
  VServiceNeedsDlgData* need = nullptr;
};

struct CopyCase {
  const char* file;
  const char* type;
  const char* need;
  const char* list;  // the assignments' list
};

class NeedCopyCases : public NeedCopyTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(NeedCopyCases, TheCopyAssignsWhatTheOriginalAssignsAsItNamesIt) {
  const CopyCase& c = GetParam();
  Open(QLatin1String(c.file), c.type, c.need);
  const FaultsOnDisk before = Faults(QString(QLatin1String(c.type)).section(u'/', -1));
  const QString need = QLatin1String(c.need);
  const QString list = ListOf(original, need, c.list);
  ASSERT_FALSE(list.isEmpty());
  CopyAndStore();
  const QString saved = Saved(file_);
  EXPECT_EQ(ListOf(saved, need + QStringLiteral("Copy"), c.list).toStdString(), list.toStdString());
  // The original as it was: the file is its text with the copy's dependency added.
  const qsizetype at = saved.indexOf(QStringLiteral("<SHORT-NAME>%1Copy</SHORT-NAME>").arg(need));
  ASSERT_GT(at, 0);
  const qsizetype begin = saved.lastIndexOf(QStringLiteral("\t\t\t\t\t\t\t\t<SWC-SERVICE-DEPENDENCY"), at);
  const QString close = QStringLiteral("</SWC-SERVICE-DEPENDENCY>\r\n");
  const qsizetype end = saved.indexOf(close, at);
  ASSERT_GT(begin, 0);
  ASSERT_GT(end, at);
  EXPECT_EQ(QString(saved).remove(begin, end + close.size() - begin).toStdString(), original.toStdString());
  // Nothing new but the copy's own findings of what it names and the workspace cannot resolve:
  // each is one the original has, with the copy's path.
  const QStringList added = NewFaultsSince(before);
  EXPECT_FALSE(added.join(u'\n').contains(QStringLiteral("content model"))) << added.join(u'\n').toStdString();
  for (const QString& fault : added) {
    QString own = fault.mid(fault.indexOf(u':') + 2);
    own.replace(need + QStringLiteral("Copy"), need);
    EXPECT_TRUE(HasCheckerFinding(before.check.findings, own)) << fault.toStdString();
  }
  EXPECT_LE(added.size(), before.check.findings.size());
}

INSTANTIATE_TEST_SUITE_P(Needs, NeedCopyCases,
                         ::testing::Values(CopyCase{"assigned_ports.arxml", "/Lamps/Lamp", "LampFid", "ASSIGNED-PORTS"},
                                           CopyCase{"assigned_data.arxml", "/Gauges/Gauge", "SpeedDid", "ASSIGNED-DATAS"},
                                           CopyCase{"need_refs.arxml", "/Lamps/Lamp", "LampEvent", "INHIBITING-FID-REF"},
                                           CopyCase{"need_refs.arxml", "/Lamps/Lamp", "LampComm", "REPRESENTED-PORT-GROUP-REF"}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.need); });

}  // namespace
