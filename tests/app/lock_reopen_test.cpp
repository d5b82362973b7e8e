// A lock saved, the workspace opened again and the element unlocked and saved: the element's
// file is as it was before the lock, byte for byte, in the file's own form (CRLF, compact), and
// what the element's administrative data held of its own stays.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include "demo_window_fixture.h"
#include "platform/intermediate/layer_host.h"
#include "platform/intermediate/library_tree_model.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"

namespace lock_reopen_test {

using namespace mr::intermediate;

constexpr int kComponentTypesLibraryMenu = 100, kBaseTypesLibraryMenu = 106;

// How another tool wrote the file: its line ends, or no white space between tags at all.
enum class Form { Crlf, Compact };

QByteArray InForm(QByteArray bytes, Form form) {
  if (form == Form::Crlf) return bytes.replace("\n", "\r\n");
  return QString::fromUtf8(bytes).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).toUtf8();
}

// The files whose hashes differ, or that only one of the two has.
QStringList Changed(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QStringList out;
  for (auto it = before.begin(); it != before.end(); ++it)
    if (after.value(it.key()) != it.value()) out << it.key();
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key())) out << it.key();
  return out;
}

struct Case {
  const char* what;
  const char* file;
  int category;
  const char* row;
  // Administrative data the element holds in the file before the lock (none: empty).
  const char* adminData;
  Form form;
};

class LockReopenTest : public DemoWindowTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    QByteArray bytes = demo_.Read(QString::fromLatin1(c.file));
    if (*c.adminData) {
      // Where its ADMIN-DATA stands: after the element's short name and its category.
      const QByteArray name = "<SHORT-NAME>" + QByteArray(c.row) + "</SHORT-NAME>\n";
      qsizetype at = bytes.indexOf(name);
      ASSERT_GE(at, 0) << c.row;
      at += name.size();
      const QByteArray category = "<CATEGORY>FIXED_LENGTH</CATEGORY>\n";
      if (const qsizetype after = bytes.indexOf(category, at); after >= 0 && bytes.mid(at, after - at).trimmed().isEmpty())
        at = after + category.size();
      bytes.insert(at, c.adminData);
    }
    demo_.Write(QString::fromLatin1(c.file), InForm(bytes, c.form));
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
  }
  // The row's "Object Locking" entry, as a right click shows it, chosen.
  void ChooseLocking(int command) {
    const Case& c = GetParam();
    QMenu menu;
    window_->FillLibraryMenu(&menu, LibraryRow(window_, c.category, QString::fromLatin1(c.row)));
    QAction* a = MenuActionNamed(&menu, QString::number(command));
    ASSERT_TRUE(a && a->isEnabled()) << c.row << " " << command << " "
                                     << (runner_.boxes.empty() ? std::string() : runner_.boxes[0].text.toStdString());
    a->trigger();
  }
  // Ctrl+S on the library tree, the written files checked by the validator.
  void SaveOnTheTree() {
    mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] {
      window_->LibraryView()->setFocus();
      QTest::keyClick(window_->LibraryView(), Qt::Key_S, Qt::ControlModifier);
      return true;
    });
    EXPECT_FALSE(app_.Workspace().IsModified());
  }
  void Reopen() {
    ASSERT_TRUE(app_.Workspace().CloseWorkspace(false));
    ASSERT_TRUE(app_.OpenDocumentFile(demo_.Mcf(), false));
  }
};

TEST_P(LockReopenTest, UnlockAfterAReopenGivesBackTheFileAsItWas) {
  const Case& c = GetParam();
  const QString folder = QFileInfo(demo_.Mcf()).absolutePath();
  const QMap<QString, QByteArray> before = mr::test::FolderHashes(folder);
  const QByteArray original = demo_.Read(QString::fromLatin1(c.file));

  ChooseLocking(kCmdLock);
  SaveOnTheTree();
  ASSERT_TRUE(demo_.Read(QString::fromLatin1(c.file)).contains("<SD GID=\"Locked\">true</SD>"));

  Reopen();
  ChooseLocking(kCmdUnlock);
  ASSERT_TRUE(app_.Workspace().IsModified());
  SaveOnTheTree();
  EXPECT_EQ(demo_.Read(QString::fromLatin1(c.file)).toStdString(), original.toStdString());
  EXPECT_EQ(Changed(before, mr::test::FolderHashes(folder)), QStringList());

  // Opened again, the element is unlocked, and a lock still goes where it went.
  Reopen();
  ChooseLocking(kCmdLock);
  SaveOnTheTree();
  EXPECT_TRUE(demo_.Read(QString::fromLatin1(c.file)).contains("<SD GID=\"Locked\">true</SD>"));
  EXPECT_TRUE(runner_.boxes.empty());
}

constexpr const char* kOtherSdgs =
    "              <ADMIN-DATA>\n                <SDGS>\n                  <SDG GID=\"OtherTool\">\n"
    "                    <SD GID=\"Origin\">Import</SD>\n                  </SDG>\n"
    "                  <SDG GID=\"Marker\" />\n                </SDGS>\n              </ADMIN-DATA>\n";
constexpr const char* kLanguageOnly = "              <ADMIN-DATA>\n                <LANGUAGE>EN</LANGUAGE>\n              </ADMIN-DATA>\n";

INSTANTIATE_TEST_SUITE_P(
    Elements, LockReopenTest,
    ::testing::Values(Case{"ComponentTypeCrlf", "Components.arxml", kComponentTypesLibraryMenu, "DoorSensor", "", Form::Crlf},
                      Case{"ComponentTypeCompact", "Components.arxml", kComponentTypesLibraryMenu, "DoorSensor", "", Form::Compact},
                      Case{"BaseTypeCrlf", "DataTypes.arxml", kBaseTypesLibraryMenu, "uint8", "", Form::Crlf},
                      Case{"BaseTypeWithOtherSdgs", "DataTypes.arxml", kBaseTypesLibraryMenu, "uint16", kOtherSdgs, Form::Crlf},
                      Case{"BaseTypeWithOtherSdgsCompact", "DataTypes.arxml", kBaseTypesLibraryMenu, "uint16", kOtherSdgs,
                           Form::Compact},
                      Case{"BaseTypeWithLanguage", "DataTypes.arxml", kBaseTypesLibraryMenu, "sint8", kLanguageOnly, Form::Crlf}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace lock_reopen_test
