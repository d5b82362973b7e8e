// What the reach of workspaces around a file costs: for the workspace at argv[1] (default: the
// demo), the reach of one of its files once (a first run, folders listed), and the output guard's
// batch over a generator's shape: N output folders (argv[2], default 1,000) below the workspace's
// "Output" folder, one header asked in each, as one run asks them (each folder listed once).
// Usage: reach_bench [workspace.mcf [folders]]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "platform/imex/output_guard.h"
#include "platform/imex/workspace_reach.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir scratch;
  QString mcf = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mcf.isEmpty()) {
    const QDir samples(QStringLiteral(MR_SOURCE_DIR "/samples"));
    for (const QString& f : samples.entryList(QDir::Files)) QFile::copy(samples.filePath(f), scratch.filePath(f));
    mcf = scratch.filePath(QStringLiteral("Demo.mcf"));
  }
  const int folders = argc > 2 ? std::atoi(argv[2]) : 1000;
  const QString ws = QFileInfo(mcf).absolutePath();
  QElapsedTimer t;
  t.start();
  const QStringList around = mr::imex::WorkspaceFilesAround(ws, ws);
  std::printf("reach of %s: %d workspace files, %.3f ms\n", qPrintable(ws), int(around.size()), t.nsecsElapsed() / 1e6);
  t.restart();
  const QString other = mr::imex::OtherWorkspaceListing(ws + QStringLiteral("/DataTypes.arxml"), mcf);
  std::printf("an import's admission of one file: %.3f ms (%s)\n", t.nsecsElapsed() / 1e6, other.isEmpty() ? "no other" : qPrintable(other));
  const QString out = ws + QStringLiteral("/Output");
  for (int i = 0; i < folders; ++i) QDir().mkpath(out + QStringLiteral("/Swc%1").arg(i));
  mr::imex::OutputGuard guard;
  guard.ProtectWorkspace(mcf);
  t.restart();
  const mr::imex::OutputGuard::Batch batch(guard);
  int accepted = 0;
  for (int i = 0; i < folders; ++i) {
    QString why;
    accepted += batch.Accepts(out + QStringLiteral("/Swc%1/Rte_Swc%1.h").arg(i), &why) ? 1 : 0;
  }
  const double batchMs = t.nsecsElapsed() / 1e6;
  std::printf("a generator's batch over %d output folders: %.1f ms (%.3f ms a folder), %d accepted\n", folders, batchMs,
              batchMs / folders, accepted);
  t.restart();
  QString why;
  guard.Accepts(out + QStringLiteral("/Swc0/Rte_Swc0.h"), &why);
  std::printf("one output asked on its own: %.3f ms\n", t.nsecsElapsed() / 1e6);
  QDir(out).removeRecursively();
  return 0;
}
