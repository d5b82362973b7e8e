// The design program's Save As, as its command runs it (the Save As dialog, the release chosen in
// its list, Browse for the path), of a 4.4.0 workspace over the table of each facet's first
// accepted and first refused value, into 4.0.3, 4.1.3 and 4.6.0: the dialog has no choice to
// drop, so a release that refuses a value refuses the save (every item named in the box, the job
// that can leave them out named, nothing written, the workspace open as it was); a workspace of
// only what the release takes is written, each file valid in that release by the project's
// validator and, for 4.0.3 and 4.1.3, by the official XSD.
#include <QFile>
#include <QTemporaryDir>

#include "app/application.h"
#include "dialogs/settings/shell_dialogs.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "settings_fixture.h"
#include "tests/official_schema.h"
#include "tests/release_facet_values.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"

namespace {

class ReleaseFacetsSaveAs : public SettingsTest {};

TEST_F(ReleaseFacetsSaveAs, TheSaveAsCommandRefusesOrWritesEveryFacetsEdge) {
  VMerovanPNTApp app;
  RegisterShellDialogs(app);
  for (const char* release : {"4.0.3", "4.1.3", "4.6.0"}) {
    // The whole table, which every release refuses some of; then only what the release takes.
    for (bool whole : {true, false}) {
      SCOPED_TRACE(std::string(release) + (whole ? "" : ", what it takes"));
      QTemporaryDir ws, out;
      const QString mcf = mr::test::WriteFacetWorkspace(ws.filePath(QStringLiteral("projects")), 0, whole ? nullptr : release);
      ASSERT_EQ(app.Workspace().OpenWorkspaceFile(mcf), 1);
      const auto before = mr::test::FileHashes(ws.path());
      boxes = RecordingBoxes();
      const QString target = out.filePath(QStringLiteral("Copy.mcf"));
      RunSaveAsInto(app, release, target);
      const QString said = boxes.texts.join(u'\n');
      EXPECT_EQ(mr::test::FileHashes(ws.path()), before) << "the workspace's files stay as they were";
      if (whole) {
        EXPECT_TRUE(said.contains(QStringLiteral("AUTOSAR %1 cannot hold").arg(QLatin1String(release)))) << said.toStdString();
        EXPECT_TRUE(said.contains(mr::imex::HowToDrop(mr::imex::DropWay::kSaveWithoutChoice))) << said.toStdString();
        mr::test::ExpectFacetOutcome(release, false, false, said, QString());
        EXPECT_TRUE(mr::test::FileHashes(out.path()).isEmpty()) << "nothing is written";
        EXPECT_EQ(app.Workspace().Path(), QFileInfo(mcf).absoluteFilePath());
      } else {
        EXPECT_FALSE(said.contains(QStringLiteral("cannot hold"))) << said.toStdString();
        const QString written = out.filePath(QStringLiteral("types/Facets.arxml"));
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        mr::test::ExpectFacetValuesWritten(release, QString::fromUtf8(f.readAll()));
        EXPECT_EQ(mr::test::SchemaFindings(written, mr::imex::SchemaByName(QLatin1String(release))->Mask()).join(u'\n').toStdString(), "");
        if (mr::test::OfficialSchemaOf(release)) {
          const mr::test::Verdict official = mr::test::OfficialVerdictOfFile(release, written);
          EXPECT_TRUE(official.valid) << official.line << ": " << official.first;
        }
      }
      app.Workspace().CloseWorkspace(false);
    }
  }
}

}  // namespace
