// The one list of schema releases, walked through every consumer: a release added to it (or
// taken out) shows in each of them, or this test names the one that missed it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include "app/workspace.h"
#include "dialogs/exchange/xml_export_dialog.h"
#include "dialogs/settings/save_as_dialog.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "ui/workspace_doc.h"

namespace {

using mr::imex::SchemaInfo;

TEST(SchemaReleases, EveryReleaseReachesEveryConsumer) {
  const auto all = mr::imex::Schemas();
  ASSERT_FALSE(all.empty());
  const std::vector<int>& exportCodes = VXMLExport::ExportSchemaCodes();
  const auto automation = mr::imex::AutomationExportSchemaCodes();
  const auto saveAsItems = SaveAsVersionItems(settings_text::kSaveAsVersions);
  const auto types = WorkspaceTypes();
  const QByteArray docType = mr::imex::McfDocumentType();
  std::size_t workspaceIndex = 0, automationIndex = 0;
  int previousCode = 0;
  mr::xml::arschema::VersionMask previousMask = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const SchemaInfo& s = all[i];
    SCOPED_TRACE(s.release);
    // Oldest first, each a release of the content model.
    EXPECT_GT(s.code, previousCode);
    ASSERT_TRUE(s.Version());
    EXPECT_EQ(s.Version()->release, std::string_view(s.release));
    EXPECT_GT(s.Mask(), previousMask);
    previousCode = s.code;
    previousMask = s.Mask();
    // Its look-ups.
    EXPECT_EQ(mr::imex::SchemaByCode(s.code), &s);
    EXPECT_EQ(mr::imex::SchemaByServerIndex(s.ServerIndex()), &s);
    EXPECT_EQ(mr::imex::SchemaByName(s.Name()), &s);
    EXPECT_EQ(mr::imex::SchemaByName(QLatin1String(s.release)), &s);
    EXPECT_EQ(mr::imex::SchemaByVersion(s.Mask()), &s);
    EXPECT_EQ(mr::imex::SchemaVersionLabel(s.code), QLatin1String(s.release));
    // The export dialog offers every release, in order, with the server's name for it.
    ASSERT_LT(i, exportCodes.size());
    EXPECT_EQ(exportCodes[i], s.code);
    QString name;
    EXPECT_EQ(mr::imex::ImExServer().GetSchemaName(s.code, 32, &name), S_OK);
    EXPECT_TRUE(name.endsWith(QLatin1String(s.release))) << name.toStdString();
    // The automation's export schema versions, in order.
    if (s.automationExport) {
      ASSERT_LT(automationIndex, automation.size());
      EXPECT_EQ(automation[automationIndex++], s.code);
    } else {
      EXPECT_EQ(std::count(automation.begin(), automation.end(), s.code), 0);
    }
    if (!s.arSchema) {
      // A release no workspace can have: no workspace schema name, type or Save As entry.
      EXPECT_TRUE(s.McfName().isEmpty());
      EXPECT_TRUE(std::none_of(types.begin(), types.end(), [&](const VWorkspaceType& t) { return t.schemaCode == s.code; }));
      EXPECT_TRUE(std::none_of(saveAsItems.begin(), saveAsItems.end(), [&](const auto& it) { return it.first == s.code; }));
      continue;
    }
    // A release a workspace can have: its name on the command line and over automation, the
    // workspace file's value (read and written), the new-workspace type and the Save As entry
    // (whose label, the string table's, names the release).
    EXPECT_EQ(mr::imex::WorkspaceSchemas()[workspaceIndex], &s);
    EXPECT_EQ(SchemaCodeOfName(s.McfName()), s.code);
    EXPECT_TRUE(SchemaNameRefusal(s.McfName()).isEmpty());
    EXPECT_EQ(mr::imex::SchemaByName(s.McfName()), &s);
    EXPECT_EQ(mr::imex::SchemaByArSchema(QLatin1String(s.arSchema)), &s);
    EXPECT_TRUE(mr::imex::McfArSchemaValues().contains(QLatin1String(s.arSchema)));
    EXPECT_TRUE(docType.contains(QByteArray("|") + s.arSchema)) << docType.toStdString();
    {
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("W.mcf"));
      QString err;
      ASSERT_TRUE(mr::imex::SaveMcfFile(mr::imex::NewMcf(path, s, QString()), path, &err)) << err.toStdString();
      mr::imex::McfFile read;
      mr::imex::ReadError rerr;
      ASSERT_TRUE(mr::imex::ReadMcfFile(path, &read, &rerr)) << rerr.message.toStdString();
      EXPECT_EQ(mr::imex::SchemaByArSchema(read.arSchema), &s);
    }
    ASSERT_LT(workspaceIndex, types.size());
    EXPECT_EQ(types[workspaceIndex].schemaCode, s.code);
    EXPECT_EQ(SchemaCodeOfWorkspaceTypeEntry(int(workspaceIndex) + 2), s.code);
    EXPECT_TRUE(types[workspaceIndex].filter.endsWith(QStringLiteral("AUTOSAR ") + QLatin1String(s.release)));
    ASSERT_LT(workspaceIndex, saveAsItems.size());
    EXPECT_EQ(saveAsItems[workspaceIndex].first, s.code);
    EXPECT_TRUE(saveAsItems[workspaceIndex].second.endsWith(QStringLiteral("AUTOSAR ") + QLatin1String(s.release)))
        << saveAsItems[workspaceIndex].second.toStdString();
    // The predefined interface files a new workspace of the release gets; the build's copies for
    // the other releases than the files' own (4.3.1) name the release's schema.
    if (const QString label = mr::imex::PredefinedVersionLabel(s.code); !label.isEmpty()) {
      for (const char* prefix : {"ServicePortInterfaces_", "ApplicationPortInterfaces_"}) {
        QFile f(QStringLiteral(MR_BINARY_DIR "/bin/Predefines/") + QLatin1String(prefix) + label + QStringLiteral(".arxml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains(QByteArray("(AUTOSAR ") + s.release + ')')) << prefix;
        if (label != QLatin1String("4.3.1")) {
          EXPECT_TRUE(text.contains(QByteArray(s.Version()->xsd.data(), qsizetype(s.Version()->xsd.size())))) << prefix;
        }
      }
    }
    ++workspaceIndex;
  }
  EXPECT_EQ(exportCodes.size(), all.size());
  EXPECT_EQ(automationIndex, automation.size());
  EXPECT_EQ(workspaceIndex, mr::imex::WorkspaceSchemas().size());
  EXPECT_EQ(types.size(), workspaceIndex);
  EXPECT_EQ(saveAsItems.size(), workspaceIndex) << "the Save As string lists every release a workspace can have";
  EXPECT_EQ(SchemaCodeOfWorkspaceTypeEntry(int(workspaceIndex) + 2), 0);
}

// The newest release is the default, and the messages that name the releases say which.
TEST(SchemaReleases, TheNewestReleaseAndTheRangeInMessages) {
  const SchemaInfo& newest = mr::imex::Schemas().back();
  const SchemaInfo& oldestWorkspace = *mr::imex::WorkspaceSchemas().front();
  EXPECT_EQ(&mr::imex::DefaultSchema(), &newest);
  EXPECT_EQ(mr::imex::WorkspaceSchemas().back(), &newest);
  EXPECT_EQ(mr::imex::WorkspaceReleaseRange(), QStringLiteral("%1 to %2").arg(QLatin1String(oldestWorkspace.release), QLatin1String(newest.release)));
  EXPECT_EQ(mr::imex::WorkspaceArSchemaRange(), QStringLiteral("%1 to %2").arg(QLatin1String(oldestWorkspace.arSchema), QLatin1String(newest.arSchema)));
  EXPECT_EQ(mr::imex::SchemaNameRange(), mr::imex::Schemas().front().Name() + QStringLiteral(" ... ") + newest.Name());
  const QString unknown = SchemaNameRefusal(QStringLiteral("MCF_AUTOSAR_999"));
  EXPECT_TRUE(unknown.contains(QStringLiteral("<MCF_AUTOSAR_999>"))) << unknown.toStdString();
  EXPECT_TRUE(unknown.contains(QStringLiteral("MCF_AUTOSAR_321 to ") + newest.McfName())) << unknown.toStdString();
  EXPECT_TRUE(mr::imex::Autosar3WorkspaceRefusal(QStringLiteral("/w/Old.mcf"), QStringLiteral("32XSDREV0002")).endsWith(newest.McfName()));
  // The workspace file's document type is the one the files written so far hold, with the list's
  // ARSCHEMA values.
  QFile written(QStringLiteral(MR_TEST_DATA "/arxml/ar3/Types30.mcf"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  const qsizetype from = bytes.indexOf("<!DOCTYPE"), to = bytes.indexOf("]>\n");
  ASSERT_TRUE(from >= 0 && to > from);
  QString expected = QString::fromLatin1(bytes.mid(from, to + 3 - from));
  expected.replace(QRegularExpression(QStringLiteral("ARSCHEMA \\([^)]*\\)")),
                   QStringLiteral("ARSCHEMA (") + mr::imex::McfArSchemaValues().join(u'|') + u')');
  EXPECT_EQ(QString::fromLatin1(mr::imex::McfDocumentType()), expected);
  // Every ARSCHEMA value a workspace file may hold is a release of the list or one of AUTOSAR 3,
  // which is read in its AUTOSAR 4 form only.
  for (const QString& v : mr::imex::McfArSchemaValues())
    EXPECT_TRUE(mr::imex::SchemaByArSchema(v) || v.startsWith(u'2') || v.startsWith(u'3')) << v.toStdString();
}

}  // namespace
