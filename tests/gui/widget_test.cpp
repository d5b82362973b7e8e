// Proves that widget tests run headless: a small form is shown on the offscreen platform,
// typed into and clicked through QTest, and its reactions are checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_gui";
      static char* argv[] = {name, nullptr};
      app_ = new QApplication(argc, argv);
    }
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  static inline QApplication* app_ = nullptr;
};

TEST_F(GuiTest, RunsOnTheOffscreenPlatform) {
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

TEST_F(GuiTest, TypesIntoAFormAndClicksItsButton) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  edit->setObjectName(QStringLiteral("1001"));
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setObjectName(QStringLiteral("1"));
  ok->setEnabled(false);
  auto* layout = new QHBoxLayout(&form);
  layout->addWidget(edit);
  layout->addWidget(ok);
  QObject::connect(edit, &QLineEdit::textChanged, ok, [ok](const QString& t) { ok->setEnabled(!t.isEmpty()); });
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // Controls are found by their ids as object names.
  auto* foundEdit = form.findChild<QLineEdit*>(QStringLiteral("1001"));
  auto* foundOk = form.findChild<QPushButton*>(QStringLiteral("1"));
  ASSERT_NE(foundEdit, nullptr);
  ASSERT_NE(foundOk, nullptr);

  QSignalSpy clicked(foundOk, &QPushButton::clicked);
  QTest::mouseClick(foundOk, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 0);  // disabled while empty

  foundEdit->setFocus();
  QTest::keyClicks(foundEdit, QStringLiteral("ECU_1"));
  EXPECT_EQ(foundEdit->text(), QStringLiteral("ECU_1"));
  EXPECT_TRUE(foundOk->isEnabled());
  QTest::mouseClick(foundOk, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
