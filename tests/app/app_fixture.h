#pragma once
// Shared pieces of the application tests: one QApplication for the test program, a private
// settings location, and a copy of the demo workspace in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "dialogs/exchange/xml_import_dialog.h"
#include "tests/file_bytes.h"

// Shared by the fixtures of several test programs; a test may include more than one of them.
#ifndef MR_TEST_QSTRING_PRINTTO
#define MR_TEST_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

inline void EnsureAppTestApp() {
  // The imports below the import dialog run through it, as in the program.
  static const bool importRun = (SetXmlImportRunner(VXMLImport::RunRequest), true);
  (void)importRun;
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  // Settings go to a private folder, never to the user's profile.
  static QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  QStandardPaths::setTestModeEnabled(true);
  // The test mode's folder is shared by every test process; the user's settings stay in this
  // process's own, so tests running side by side never see each other's profile.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  new QApplication(argc, argv);
  // A test's program closes its editors with deleteLater; no event loop runs between tests, so
  // without this their views would still listen (to a closed model) when the next test starts.
  struct DeferredDeletes : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
}

// The demo workspace of samples/ copied into a temporary folder; Mcf() is its workspace file.
class DemoCopy {
 public:
  DemoCopy() {
    const QDir src(QStringLiteral(MR_SOURCE_DIR "/samples"));
    for (const QString& f : src.entryList(QDir::Files)) QFile::copy(src.filePath(f), dir_.filePath(f));
  }
  QString Mcf() const { return dir_.filePath(QStringLiteral("Demo.mcf")); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Makes the workspace file list only the files given, each with its root item ("PACKAGE",
  // "ECUPROJECT"), as a workspace of the release (its label, "430") named name.
  void ListOnly(const QByteArray& release, const QByteArray& name,
                const std::vector<std::pair<QByteArray, QByteArray>>& filesAndRoots) const {
    QByteArray refs;
    for (const auto& [file, root] : filesAndRoots)
      refs += "  <FILEREF>\n    <ARXML ROOTITEM=\"" + root + "\">" + file + "</ARXML>\n  </FILEREF>\n";
    QByteArray mcf = Read(QStringLiteral("Demo.mcf"));
    mcf = mcf.left(mcf.indexOf("<MCF ")) + "<MCF ARSCHEMA=\"" + release + "\">\n  <NAME>" + name + "</NAME>\n" + refs + "</MCF>\n";
    Write(QStringLiteral("Demo.mcf"), mcf);
  }

 private:
  QTemporaryDir dir_;
};

// An AUTOSAR XML file as an ECU extract writes it: one package with one base type, uint32.
inline QByteArray SmallExtract(const QByteArray& package) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n"
         "  <AR-PACKAGES>\n"
         "    <AR-PACKAGE>\n"
         "      <SHORT-NAME>" +
         package +
         "</SHORT-NAME>\n"
         "      <ELEMENTS>\n"
         "        <SW-BASE-TYPE>\n"
         "          <SHORT-NAME>uint32</SHORT-NAME>\n"
         "        </SW-BASE-TYPE>\n"
         "      </ELEMENTS>\n"
         "    </AR-PACKAGE>\n"
         "  </AR-PACKAGES>\n"
         "</AUTOSAR>\n";
}

// The element rows of a category of the library tree, through its nested package rows (fetching
// the category first), in the order shown.
inline void AppendLibraryElementRows(mr::intermediate::VLibraryTreeModel* lib, const QModelIndex& parent,
                                     QModelIndexList& rows) {
  for (int i = 0; i < lib->rowCount(parent); ++i) {
    const QModelIndex row = lib->index(i, 0, parent);
    if (lib->IsPackageRow(row))
      AppendLibraryElementRows(lib, row, rows);
    else
      rows << row;
  }
}
inline QModelIndexList LibraryElementRows(mr::intermediate::VLibraryTreeModel* lib, int category) {
  QModelIndexList rows;
  const QModelIndex c = lib->CategoryIndex(category);
  if (lib->canFetchMore(c)) lib->fetchMore(c);
  AppendLibraryElementRows(lib, c, rows);
  return rows;
}

// The row of an element shown in a category by its text, its category and package expanded in
// the window's tree; invalid when it is not shown.
inline QModelIndex LibraryRow(mr::intermediate::VIntermediateMainWindow* window, int category, const QString& name) {
  mr::intermediate::VLibraryTreeModel* lib = window->Library();
  for (const QModelIndex& row : LibraryElementRows(lib, category)) {
    if (row.data().toString() != name) continue;
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) window->LibraryView()->expand(up);
    return row;
  }
  return {};
}

// The entry of a menu, its popups included, whose object name (its command) is `name`; null
// when it has none.
inline QAction* MenuActionNamed(QMenu* menu, const QString& name) {
  for (QAction* a : menu->actions()) {
    if (a->objectName() == name) return a;
    if (a->menu())
      if (QAction* inner = MenuActionNamed(a->menu(), name)) return inner;
  }
  return nullptr;
}

// The element shown in a category of the main window's library tree by its text (fetching the
// category first); null when it is not shown.
inline mr::com::ComPtr<mr::objsrv::IElement> LibraryElement(mr::intermediate::VIntermediateMainWindow* window,
                                                            int category, const QString& name) {
  mr::intermediate::VLibraryTreeModel* lib = window->Library();
  for (const QModelIndex& row : LibraryElementRows(lib, category))
    if (row.data().toString() == name) return lib->ElementAt(row);
  return {};
}

// The component files of the data type mapping fixtures in a workspace of their own, with a
// project file that names it.
inline QString DataTypeMappingProject(const QTemporaryDir& dir) {
  const QStringList files = {"platform.arxml", "types.arxml", "brake.arxml", "dash.arxml", "ecu.arxml"};
  mr::imex::McfFile m = mr::imex::NewMcf(dir.filePath("Ecu.mcf"), *mr::imex::SchemaByCode(32), QString());
  for (const QString& f : files) {
    QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/data_type_mapping/") + f, dir.filePath(f));
    QFile::setPermissions(dir.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
    mr::imex::McfFileRef r;
    r.arxml = f;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString error;
  EXPECT_TRUE(mr::imex::SaveMcfFile(m, dir.filePath("Ecu.mcf"), &error)) << error.toStdString();
  QFile mpa(dir.filePath("Ecu.mpa"));
  EXPECT_TRUE(mpa.open(QIODevice::WriteOnly));
  mpa.write("<?xml version=\"1.0\"?>\r\n<ProjectAssistant>\r\n\t<General><Name>DemoEcu</Name></General>\r\n"
            "\t<References><MRWorkspace>Ecu.mcf</MRWorkspace></References>\r\n\t<Folders><Logs>logs</Logs></Folders>\r\n"
            "</ProjectAssistant>\r\n");
  return dir.filePath("Ecu.mpa");
}
