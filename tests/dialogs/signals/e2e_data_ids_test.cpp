// The data IDs of end-to-end protections that OK of the configuration writes, on the real object
// server over a protection set as another tool writes it (tabs, CRLF, UUIDs on every element, a
// comment between IDs, an ID written "<DATA-ID/>", a profile 2 list of sixteen mostly zeros, a
// profile 1 list of one and one longer than the profile needs, a profile 2 list shorter than
// sixteen): an ID the user did not change stays as the file writes it, a changed one is written
// in its place, a short list grows only up to the last ID changed, and the list of another
// protection that takes the settings is written whole.
#include <QDir>
#include <QFile>

#include "core/object/data_item_kinds.h"
#include "core/object/dialog_config.h"
#include "dialogs/signals/e2e_configuration_dlg_data.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;

const QString kDataIdsFile = QStringLiteral("data_ids.arxml");
const QString kSet = QStringLiteral("/Ids/SeatProtections/");

struct IdCase {
  const char* name;
  const char* protection;
  std::function<void(VE2EConfigurationDlgData&)> edit;
  // The lines between the protection's <DATA-IDS> and </DATA-IDS> after OK, each without its
  // indent (empty: the file stays as it was).
  QStringList ids;
  // The protection the settings are stored into instead (another one that takes them).
  const char* into = nullptr;
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

QStringList Zeros(int n, QStringList head = {}) {
  for (int i = 0; i < n; ++i) head << QStringLiteral("<DATA-ID>0</DATA-ID>");
  return head;
}

const QString kComment = QStringLiteral("<!-- the boxes the gateway leaves empty -->");

const IdCase kIdCases[] = {
    {"WindowUntouched", "Window", [](VE2EConfigurationDlgData&) {}, {}},
    {"SeatUntouched", "Seat", [](VE2EConfigurationDlgData&) {}, {}},
    {"MirrorUntouched", "Mirror", [](VE2EConfigurationDlgData&) {}, {}},
    {"ShortUntouched", "Short", [](VE2EConfigurationDlgData&) {}, {}},
    {"WindowAZeroChanged", "Window", [](VE2EConfigurationDlgData& d) { d.dataIdList[3] = 4; },
     Zeros(11, {"<DATA-ID>0x10</DATA-ID>", "<DATA-ID>0</DATA-ID>", "<DATA-ID>0</DATA-ID>", kComment,
                "<DATA-ID>4</DATA-ID>", "<DATA-ID/>"})},
    {"WindowTheEmptyOneChanged", "Window", [](VE2EConfigurationDlgData& d) { d.dataIdList[4] = 6; },
     Zeros(11, {"<DATA-ID>0x10</DATA-ID>", "<DATA-ID>0</DATA-ID>", "<DATA-ID>0</DATA-ID>", kComment,
                "<DATA-ID>0</DATA-ID>", "<DATA-ID>6</DATA-ID>"})},
    {"WindowTheLastChanged", "Window", [](VE2EConfigurationDlgData& d) { d.dataIdList[15] = 1; },
     Zeros(10, {"<DATA-ID>0x10</DATA-ID>", "<DATA-ID>0</DATA-ID>", "<DATA-ID>0</DATA-ID>", kComment,
                "<DATA-ID>0</DATA-ID>", "<DATA-ID/>"}) << QStringLiteral("<DATA-ID>1</DATA-ID>")},
    {"ShortGrowsUpToTheIdChanged", "Short", [](VE2EConfigurationDlgData& d) { d.dataIdList[5] = 9; },
     {"<DATA-ID>3</DATA-ID>", "<DATA-ID>0</DATA-ID>", "<DATA-ID>4</DATA-ID>", "<DATA-ID>0</DATA-ID>",
      "<DATA-ID>0</DATA-ID>", "<DATA-ID>9</DATA-ID>"}},
    {"ShortInItsLength", "Short", [](VE2EConfigurationDlgData& d) { d.dataIdList[1] = 2; },
     {"<DATA-ID>3</DATA-ID>", "<DATA-ID>2</DATA-ID>", "<DATA-ID>4</DATA-ID>"}},
    {"SeatChanged", "Seat", [](VE2EConfigurationDlgData& d) { d.dataId = 6; }, {"<DATA-ID>6</DATA-ID>"}},
    // The IDs past the one the profile carries go; the comment among them stays.
    {"MirrorChanged", "Mirror", [](VE2EConfigurationDlgData& d) { d.dataId = 8; },
     {"<DATA-ID>8</DATA-ID>", "<!-- kept from the last generation -->"}},
    {"AnotherProtectionTakesTheWholeList", "Window", [](VE2EConfigurationDlgData&) {},
     Zeros(13, {"<DATA-ID>16</DATA-ID>", "<DATA-ID>0</DATA-ID>", "<DATA-ID>0</DATA-ID>"}), "Short"},
};

class E2EDataIdsTest : public DialogTest, public ::testing::WithParamInterface<IdCase> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("e2e"); }
  QStringList FixtureFiles() const override { return {kDataIdsFile}; }
};

// The file with the protection's data IDs replaced by the lines given.
QString WithIds(QString text, const QString& protection, const QStringList& ids) {
  const qsizetype at = text.indexOf(QStringLiteral("<SHORT-NAME>") + protection + QStringLiteral("</SHORT-NAME>"));
  const QString open = QStringLiteral("<DATA-IDS>\r\n"), close = QStringLiteral("\t\t\t\t\t\t\t\t</DATA-IDS>");
  const qsizetype from = text.indexOf(open, at) + open.size();
  const qsizetype to = text.indexOf(close, from);
  QString lines;
  for (const QString& id : ids) lines += QStringLiteral("\t\t\t\t\t\t\t\t\t") + id + QStringLiteral("\r\n");
  return text.replace(from, to - from, lines);
}

TEST_P(E2EDataIdsTest, OkWritesTheIdsTheUserChangedInTheFilesForm) {
  const IdCase& c = GetParam();
  const QString before = Saved(kDataIdsFile);
  const auto issuesBefore = ContentModelIssues(QDir(dir.path()), FixtureFiles());
  ComPtr<IElement> protection = Find(kSet + QLatin1String(c.protection));
  ASSERT_TRUE(protection);
  VSmartPtr<VE2EProtectionDlgConfig> config(new VE2EProtectionDlgConfig);
  config->SetObject(VSmartPtr<VDataItem>(new VE2EConnectionDataItem(protection.Get())));
  VE2EConfigurationDlgData data{VSmartPtr<VDialogConfig>(config.Get())};
  ASSERT_TRUE(data.Load());
  c.edit(data);
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    if (c.into) {
      ComPtr<IElement> other = Find(kSet + QLatin1String(c.into));
      ASSERT_TRUE(other);
      data.SetElement(other);
      data.SetName(QLatin1String(c.into));
    }
    ASSERT_TRUE(data.Store());
    ASSERT_EQ(set.Commit(), S_OK);
  }
  const QString after = Saved(kDataIdsFile);
  EXPECT_EQ(after, c.ids.isEmpty() ? before : WithIds(before, QLatin1String(c.into ? c.into : c.protection), c.ids));
  EXPECT_EQ(NewContentModelIssues(issuesBefore, ContentModelIssues(QDir(dir.path()), FixtureFiles())), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, E2EDataIdsTest, ::testing::ValuesIn(kIdCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
