// A 4.4.0 workspace written by automation (the remote control's export, into 4.0.3, 4.1.3, its
// own 4.4.0 and 4.6.0, and its Save As into 4.0.3, 4.1.3 and 4.6.0) over the table of each
// facet's first accepted and first refused value: no call takes -dropunsupported, so what the
// release refuses refuses the write (nothing written, the error names each item), and a written
// file is valid in its release by the project's validator and, for 4.0.3 and 4.1.3, the official XSD.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include "platform/imex/schemas.h"
#include "remote_control_fixture.h"
#include "tests/official_schema.h"
#include "tests/release_facet_values.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"

namespace {

class ReleaseFacetsAutomation : public RemoteControlTest {};

// The automation's export schema version of a release.
int ExportVersionOf(const char* release) {
  const auto codes = mr::imex::AutomationExportSchemaCodes();
  const int code = mr::imex::SchemaByName(QLatin1String(release))->code;
  return int(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

TEST_F(ReleaseFacetsAutomation, EveryWriteRefusesOrWritesEveryFacetsEdge) {
  MerovanPNT30::IAppRemoteControl& rc = Remote();
  struct Way {
    const char* release;
    bool save;  // the Save As, else the export
  };
  const Way ways[] = {{"4.0.3", false}, {"4.1.3", false}, {"4.4.0", false}, {"4.6.0", false},
                      {"4.0.3", true},  {"4.1.3", true},  {"4.6.0", true}};
  for (const Way& w : ways) {
    // The whole table, which every release refuses some of; then only what the release takes.
    for (bool whole : {true, false}) {
      SCOPED_TRACE(std::string(w.save ? "SaveWorkspaceAs " : "Export ") + w.release + (whole ? "" : ", what it takes"));
      QTemporaryDir ws, out;
      const QString mcf = mr::test::WriteFacetWorkspace(ws.filePath(QStringLiteral("projects")), 0, whole ? nullptr : w.release);
      const auto before = mr::test::FileHashes(ws.filePath(QStringLiteral("projects")));
      Ok(rc.OpenWorkspace(mcf));
      QString written;
      QDBusPendingCall call = [&]() -> QDBusPendingCall {
        if (w.save) {
          written = out.filePath(QStringLiteral("types/Facets.arxml"));
          return rc.SaveWorkspaceAs(mcf, out.filePath(QStringLiteral("Copy.mcf")),
                                    mr::imex::SchemaByName(QLatin1String(w.release))->McfName());
        }
        written = out.filePath(QStringLiteral("Facets.arxml"));
        const QString path = Value(rc.CreateExportConfigurator()).path();
        SetProperty(path, "MerovanPNT30.IExportConfigurator", "OutputFile", written);
        SetProperty(path, "MerovanPNT30.IExportConfigurator", "SchemaVersion", ExportVersionOf(w.release));
        return rc.Export(QDBusObjectPath(path));
      }();
      call.waitForFinished();
      EXPECT_EQ(mr::test::FileHashes(ws.filePath(QStringLiteral("projects"))), before) << "the workspace stays as it was";
      if (whole) {
        ASSERT_TRUE(call.isError());
        const QString message = call.error().message();
        EXPECT_TRUE(message.contains(QStringLiteral("cannot hold"))) << message.toStdString();
        EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing is written";
        // The Save As's error names the first twenty items (each of them here), the export's
        // the first ten: none of what the release takes among them.
        if (w.save) mr::test::ExpectFacetOutcome(w.release, false, false, message, QString());
        for (std::size_t i = 0; i < mr::test::FacetValues().size(); ++i) {
          if (!mr::test::FacetValues()[i].Refused(w.release)) {
            EXPECT_FALSE(message.contains(mr::test::FacetElement(i) + QStringLiteral(": "))) << i;
          }
        }
      } else {
        ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        mr::test::ExpectFacetValuesWritten(w.release, QString::fromUtf8(f.readAll()));
        const auto mask = mr::imex::SchemaByName(QLatin1String(w.release))->Mask();
        EXPECT_EQ(mr::test::SchemaFindings(written, mask).join(u'\n').toStdString(), "");
        if (mr::test::OfficialSchemaOf(w.release)) {
          const mr::test::Verdict official = mr::test::OfficialVerdictOfFile(w.release, written);
          EXPECT_TRUE(official.valid) << official.line << ": " << official.first;
        }
      }
      EXPECT_TRUE(Value(rc.CloseWorkspace(w.save && !whole ? out.filePath(QStringLiteral("Copy.mcf")) : mcf, false)));
    }
  }
}

}  // namespace
