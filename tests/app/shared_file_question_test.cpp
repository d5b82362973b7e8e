// The design program's question for a file that two workspaces list: an element of it that the
// other workspace refers to, deleted in the library tree as its menu deletes it, is saved away by
// the main window's Save only when the user says Yes to the question that names the element,
// the other workspace and its file; No writes nothing and keeps the change unsaved. Where the
// other workspace lies two folders away, or lists the file through a folder link, it asks alike;
// where it refers to nothing the save takes, it asks nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "app/application.h"
#include "app_fixture.h"
#include "core/object/data_manager.h"
#include "design_program/program_editors.h"
#include "platform/intermediate/layer_host.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "tests/file_hashes.h"
#include "tests/reach_layouts.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"

namespace {

using namespace mr::intermediate;

constexpr int kDataTypesSharedQuestion = 105;

// The other team's file as their tool writes it: one interface whose data element is typed by
// `type`, a data type of the shared file.
QByteArray TheirInterface(const char* type) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n"
         "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE UUID=\"7b1e0c2a-4d5f-4e6a-9b8c-0d1e2f3a4b5c\">\r\n\t\t\t<SHORT-NAME>TeamB</SHORT-NAME>\r\n"
         "\t\t\t<ELEMENTS>\r\n\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f\">\r\n"
         "\t\t\t\t\t<SHORT-NAME>LampIf</SHORT-NAME>\r\n\t\t\t\t\t<DATA-ELEMENTS>\r\n"
         "\t\t\t\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>On</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">" +
         QByteArray(type) +
         "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n\t\t\t\t\t</DATA-ELEMENTS>\r\n"
         "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\r\n\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
}

// ws/Demo.mcf (the sample) lists ../shared/DataTypes.arxml, which the other workspace lists too.
class SharedFileQuestionTest : public ::testing::TestWithParam<mr::test::SharedFileOther> {
 protected:
  QString Path(const QString& rel) const { return root_ + u'/' + rel; }
  void Put(const QString& rel, const QByteArray& bytes) const { mr::test::PutFileBytes(Path(rel), bytes); }
  void Open(const mr::test::SharedFileOther& place, const char* theirType) {
    EnsureAppTestApp();
    const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
    for (const QString& f : QDir(samples).entryList(QDir::Files))
      Put((f == QLatin1String("DataTypes.arxml") ? QStringLiteral("shared/") : QStringLiteral("ws/")) + f,
          mr::test::FileBytes(samples + f));
    Put(QStringLiteral("ws/Demo.mcf"),
        mr::test::FileBytes(samples + QStringLiteral("Demo.mcf")).replace(">DataTypes.arxml<", ">../shared/DataTypes.arxml<"));
    Put(QString::fromLatin1(place.mcf),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n\t<NAME>B</NAME>\r\n"
        "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + QByteArray(place.shared) + "</ARXML></FILEREF>\r\n"
        "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + QByteArray(place.theirs) + "</ARXML></FILEREF>\r\n</MCF>\r\n");
    Put(QStringLiteral("shared/teamB/Theirs.arxml"), TheirInterface(theirType));
    if (const QStringList link = QString::fromLatin1(place.link).split(u'='); link.size() == 2) {
      ASSERT_TRUE(QFile::link(link[1], Path(link[0])));
    }
    ASSERT_TRUE(app_.InitInstance({Path(QStringLiteral("ws/Demo.mcf"))}));
    ASSERT_TRUE(app_.Workspace().IsOpen());
    window_ = app_.MainWindow();
    ASSERT_TRUE(window_);
    window_->resize(1200, 800);
    window_->show();
  }
  // Delete on the data type's row, as its context menu issues it, confirmed.
  void DeleteDataType(const QString& name) {
    QMenu menu;
    window_->FillLibraryMenu(&menu, LibraryRow(window_, kDataTypesSharedQuestion, name));
    QAction* remove = MenuActionNamed(&menu, QString::number(kCmdDelete));
    ASSERT_TRUE(remove && remove->isEnabled());
    runner_.answers = {IDYES};
    remove->trigger();
    ASSERT_FALSE(LibraryElement(window_, kDataTypesSharedQuestion, name));
    ASSERT_TRUE(app_.Workspace().IsModified());
    runner_.boxes.clear();
    runner_.texts.clear();
  }
  // The main window's Save command, as its menu entry and Ctrl+S issue it, the question answered
  // with `answer`; the written files checked by the validator.
  void Save(int answer) {
    runner_.answers = {answer};
    window_->UpdateCommandStates();
    QAction* save = window_->CommandAction(kCmdSaveWorkspace);
    ASSERT_TRUE(save && save->isEnabled());
    mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
      save->trigger();
      return true;
    });
  }
  QMap<QString, QByteArray> Hashes() const { return mr::test::FolderHashes(root_, {.hex = true}); }
  // The save wrote the shared file and nothing else: the other workspace's files are as they were.
  void ExpectOnlyTheSharedFileChanged(const QMap<QString, QByteArray>& before) const {
    auto after = Hashes();
    EXPECT_NE(after.take(QStringLiteral("shared/DataTypes.arxml")), before.value(QStringLiteral("shared/DataTypes.arxml")));
    auto unchanged = before;
    unchanged.remove(QStringLiteral("shared/DataTypes.arxml"));
    EXPECT_EQ(after, unchanged);
  }
  // The boxes that asked a question.
  std::vector<ScriptedRunner::Box> Questions() const {
    std::vector<ScriptedRunner::Box> out;
    for (const ScriptedRunner::Box& b : runner_.boxes)
      if ((b.flags & 0xF) == MB_YESNO) out.push_back(b);
    return out;
  }

  QTemporaryDir top_;
  QString root_ = top_.filePath(QStringLiteral("tree"));
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  VIntermediateMainWindow* window_ = nullptr;
};

TEST_P(SharedFileQuestionTest, NoKeepsTheOtherWorkspacesElementAndYesSavesWithoutIt) {
  const mr::test::SharedFileOther& place = GetParam();
  Open(place, "/Demo/DataTypes/Flag");
  ASSERT_FALSE(HasFatalFailure());
  DeleteDataType(QStringLiteral("Flag"));
  ASSERT_FALSE(HasFatalFailure());
  const auto before = Hashes();

  Save(IDNO);
  const auto asked = Questions();
  ASSERT_EQ(asked.size(), 1u) << runner_.Firsts().toStdString();
  const QString& text = asked.front().text;
  EXPECT_TRUE(text.contains(QStringLiteral("/Demo/DataTypes/Flag in %1, to which the workspace %2 refers (in %3)")
                                .arg(Path(QStringLiteral("shared/DataTypes.arxml")), Path(QString::fromLatin1(place.mcf)),
                                     QFileInfo(QFileInfo(Path(QString::fromLatin1(place.mcf))).absolutePath() + u'/' +
                                               QString::fromLatin1(place.theirs))
                                         .absoluteFilePath())))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Save anyway?"))) << text.toStdString();
  // The No is the answer: no second box repeats the list; the output says what became of the save.
  EXPECT_EQ(runner_.boxes.size(), 1u) << runner_.Firsts().toStdString();
  EXPECT_TRUE(window_->Output()->ViewText(0).contains(
      QStringLiteral("%1 was not saved: the elements that other workspaces refer to were kept, as answered. Nothing was written.")
          .arg(Path(QStringLiteral("ws/Demo.mcf")))))
      << window_->Output()->ViewText(0).toStdString();
  EXPECT_EQ(Hashes(), before);
  EXPECT_TRUE(app_.Workspace().IsModified());

  runner_.boxes.clear();
  Save(IDYES);
  EXPECT_EQ(Questions().size(), 1u) << runner_.Firsts().toStdString();
  EXPECT_FALSE(app_.Workspace().IsModified());
  ExpectOnlyTheSharedFileChanged(before);
  const QByteArray shared = mr::test::FileBytes(Path(QStringLiteral("shared/DataTypes.arxml")));
  EXPECT_FALSE(shared.contains("<SHORT-NAME>Flag</SHORT-NAME>"));
  EXPECT_TRUE(shared.contains("<SHORT-NAME>Percent</SHORT-NAME>"));
}

TEST_P(SharedFileQuestionTest, ASaveTakingNothingTheOtherRefersToAsksNothing) {
  Open(GetParam(), "/Demo/DataTypes/Percent");
  ASSERT_FALSE(HasFatalFailure());
  DeleteDataType(QStringLiteral("Flag"));
  ASSERT_FALSE(HasFatalFailure());
  const auto before = Hashes();
  Save(IDNO);
  EXPECT_TRUE(Questions().empty()) << runner_.Firsts().toStdString();
  EXPECT_FALSE(app_.Workspace().IsModified());
  ExpectOnlyTheSharedFileChanged(before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharedFileQuestionTest, ::testing::ValuesIn(mr::test::kSharedFileOthers),
                         [](const ::testing::TestParamInfo<mr::test::SharedFileOther>& info) {
                           QString name = QString::fromLatin1(info.param.name);
                           name.replace(u' ', u'_');
                           return name.toStdString();
                         });

}  // namespace
