// "Save Output..." of the library's check results writes its log where the user chose, as every
// output is written: never over a file of the open workspace or of another workspace beside it
// (also not through a link), said in a box with the file unchanged; through a link onto a file of
// nobody's, the file the link leads to is written and the link stays.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "demo_window_fixture.h"
#include "tests/file_bytes.h"

namespace {

constexpr int kCheckInformationCheckLog = 140;

class CheckLogOutputTest : public DemoWindowTest {
 protected:
  // The command as the category's menu issues it, the file dialog answered with `path`.
  void SaveOutputTo(const QString& path) {
    runner_.files = {{path}};
    runner_.boxes.clear();
    runner_.texts.clear();
    QMenu menu;
    window_->FillLibraryMenu(&menu, window_->Library()->CategoryIndex(kCheckInformationCheckLog));
    QAction* save = MenuActionNamed(&menu, QStringLiteral("33036"));
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
  }
};

TEST_F(CheckLogOutputTest, TheLogIsNeverWrittenOverAWorkspacesFile) {
  demo_.Write(QStringLiteral("Other.mcf"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n\t<NAME>Other</NAME>\r\n"
              "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">theirs.log</ARXML></FILEREF>\r\n</MCF>\r\n");
  demo_.Write(QStringLiteral("theirs.log"), "their log\n");
  demo_.Write(QStringLiteral("plain.txt"), "nobody's\n");
  ASSERT_TRUE(QFile::link(demo_.Path(QStringLiteral("DataTypes.arxml")), demo_.Path(QStringLiteral("types.log"))));
  ASSERT_TRUE(QFile::link(demo_.Path(QStringLiteral("plain.txt")), demo_.Path(QStringLiteral("mine.log"))));
  const struct {
    const char* chosen;
    const char* owner;  // the workspace file the refusal names; empty: written
    const char* lands;  // the file that holds the log afterwards (written) or stays as it was
  } cases[] = {
      {"DataTypes.arxml", "Demo.mcf", "DataTypes.arxml"},
      {"Demo.mcf", "Demo.mcf", "Demo.mcf"},
      {"types.log", "Demo.mcf", "DataTypes.arxml"},
      {"theirs.log", "Other.mcf", "theirs.log"},
      {"mine.log", "", "plain.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    const QByteArray before = demo_.Read(QLatin1String(c.lands));
    SaveOutputTo(demo_.Path(QLatin1String(c.chosen)));
    if (*c.owner) {
      ASSERT_EQ(runner_.texts.size(), 1) << runner_.Firsts().toStdString();
      EXPECT_TRUE(runner_.texts[0].contains(QStringLiteral("could not be written"))) << runner_.texts[0].toStdString();
      EXPECT_TRUE(runner_.texts[0].contains(QStringLiteral("it is a file of the workspace ") +
                                            QFileInfo(demo_.Path(QLatin1String(c.owner))).absoluteFilePath()))
          << runner_.texts[0].toStdString();
      EXPECT_EQ(demo_.Read(QLatin1String(c.lands)), before);
    } else {
      EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
      EXPECT_TRUE(demo_.Read(QLatin1String(c.lands)).contains("No findings, check successful!"));
    }
  }
  EXPECT_TRUE(QFileInfo(demo_.Path(QStringLiteral("types.log"))).isSymLink());
  EXPECT_TRUE(QFileInfo(demo_.Path(QStringLiteral("mine.log"))).isSymLink());
}

}  // namespace
