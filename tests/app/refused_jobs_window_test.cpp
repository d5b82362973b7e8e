// The refused interactive jobs where someone sees the program's window: the main window shows,
// the refusal comes in one error box while it does, and the answer ends the run with the job's
// exit code and its result file; no file of the workspace changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "app/application.h"
#include "app_fixture.h"
#include "platform/intermediate/main_window.h"
#include "tests/util/scripted_runner.h"

namespace {

// The scripted runner that also notes whether the main window was on the screen at each box.
class BoxesOverTheWindow : public ScriptedRunner {
 public:
  VMerovanPNTApp* app = nullptr;
  std::vector<bool> overTheWindow;
  int MessageBox(const QString& text, const QString& caption, int flags) override {
    overTheWindow.push_back(app && app->MainWindow() && app->MainWindow()->isVisible());
    return ScriptedRunner::MessageBox(text, caption, flags);
  }
};

TEST(RefusedJobsWindow, TheRefusalIsOneBoxOverTheMainWindowAndItsAnswerEndsTheRun) {
  EnsureAppTestApp();
  for (const char* job : {"m", "cm"}) {
    SCOPED_TRACE(job);
    DemoCopy demo;
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_SOURCE_DIR "/samples/project/DemoEcu.mpa"), demo.Path(QStringLiteral("DemoEcu.mpa"))));
    QTemporaryDir out;
    const QString result = out.filePath(QStringLiteral("result.xml"));
    const QByteArray before = demo.Read("Demo.mcf") + demo.Read("DataTypes.arxml") + demo.Read("Components.arxml");
    BoxesOverTheWindow boxes;
    int exit = 0;
    bool loop = true;
    {
      VMerovanPNTApp app;
      boxes.app = &app;
      loop = app.InitInstance({u'-' + QLatin1String(job), demo.Mcf(), demo.Path(QStringLiteral("DemoEcu.mpa")), QStringLiteral("-l"), result});
      exit = app.ExitInstance();
    }
    EXPECT_FALSE(loop) << "the answer ends the run";
    EXPECT_EQ(exit, 1);
    const QString refusal = QStringLiteral("The command-line job '%1' is not available").arg(QLatin1String(job));
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.Firsts().toStdString();
    EXPECT_TRUE(boxes.texts.front().contains(refusal)) << boxes.texts.front().toStdString();
    EXPECT_EQ(boxes.boxes.front().flags & 0xF0, MB_ICONERROR);
    EXPECT_TRUE(boxes.overTheWindow.front()) << "the box stands over the main window";
    QFile written(result);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QStringDecoder(QStringDecoder::Utf16)(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("-2147467263"))) << text.toStdString();  // E_NOTIMPL
    EXPECT_TRUE(text.contains(refusal)) << text.toStdString();
    EXPECT_EQ(demo.Read("Demo.mcf") + demo.Read("DataTypes.arxml") + demo.Read("Components.arxml"), before);
  }
}

}  // namespace
