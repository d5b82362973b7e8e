/*
 * Checks what a run reports when it ends: the result file's text and encoding, the process exit
 * code, and the run code after a later save. A VRunResult carries the code and error texts, which
 * ResultFileText turns into markup and WriteResultFile puts on disk. OnWorkspaceSaved can still
 * set a not-saved code back to 0.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/run_result.h"
#include "app_fixture.h"

namespace {

TEST(RunResult, ResultFileTextEscapesAndKeepsItsLines) {
  VRunResult r;
  // The file shows the code as a signed 32-bit decimal: 0xC0500001 is 3226468353, less 4294967296
  // gives -1068498943. Empty texts add no line between their tags.
  r.runCode = HRESULT(0xC0500001);
  EXPECT_EQ(ResultFileText(r, "2024-05-03_14:07:09"),
            "<MerovanPentaro:Result>\n<MerovanPentaro:Timestamp>\n2024-05-03_14:07:09\n</MerovanPentaro:Timestamp>\n"
            "<MerovanPentaro:Error>\n-1068498943\n</MerovanPentaro:Error>\n<MerovanPentaro:ErrorMsg>\n"
            "</MerovanPentaro:ErrorMsg>\n<MerovanPentaro:ErrorDesc>\n</MerovanPentaro:ErrorDesc>\n"
            "</MerovanPentaro:Result>\n");
  r.SetError(E_INVALIDARG, "One line", "a < b & \"c\"");
  const QString text = ResultFileText(r, "t");
  EXPECT_TRUE(text.contains("<MerovanPentaro:ErrorMsg>\nOne line\n</MerovanPentaro:ErrorMsg>"));
  EXPECT_TRUE(text.contains("a &lt; b &amp; &quot;c&quot;\n</MerovanPentaro:ErrorDesc>"));
}

TEST(RunResult, ResultFileIsUtf16WithByteOrderMarkAndCrLf) {
  QTemporaryDir dir;
  VRunResult r;
  r.SetError(E_FAIL, "m", "d");
  const QString path = dir.filePath("result.xml");
  ASSERT_TRUE(WriteResultFile(path, r));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_GE(bytes.size(), 4);
  EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
  // Skips the two mark bytes and counts 16-bit units: 48 bytes would give 23.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  EXPECT_TRUE(text.startsWith("<MerovanPentaro:Result>\r\n"));
  EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
  // An empty path is reported as a failure.
  EXPECT_FALSE(WriteResultFile({}, r));
}

TEST(RunResult, ExitCodesNeverHideAFailure) {
  struct Case {
    std::uint32_t code;
    // The low byte becomes the exit code, 0xC0D00005 giving 5. For 0x80040200 that byte is 0,
    // which would read as success, so 255 is expected.
    int exit;
  } cases[] = {{0, 0}, {0xC0500001, 1}, {0xC0D00005, 5}, {0xC0D00007, 7}, {0x80004003, 3},
               {0x80040200, 255}, {0xFFFFFFFF, 255}};
  for (const Case& c : cases) EXPECT_EQ(ExitCodeOf(HRESULT(c.code)), c.exit) << std::hex << c.code;
}

TEST(RunResult, AnyInPlaceSaveOfTheJobWorkspaceCounts) {
  QTemporaryDir dir;
  const QString ws = dir.filePath("ws.mcf");
  QFile(ws).open(QIODevice::WriteOnly);
  VRunResult r;
  r.runCode = kRunUpdateNotSaved;
  r.jobWorkspacePath = ws;
  r.OnWorkspaceSaved(dir.filePath("other.mcf"), false);  // saved under a new name first
  EXPECT_EQ(r.runCode, kRunUpdateNotSaved);
  r.OnWorkspaceSaved(ws, false);                          // a close without saving
  EXPECT_EQ(r.runCode, kRunUpdateNotSaved);
  // The path is spelled differently but names the same file, so it must match; only with the flag
  // true does the code go to 0.
  r.OnWorkspaceSaved(dir.filePath("./ws.mcf"), true);     // the later in-place save
  EXPECT_EQ(r.runCode, 0);
}

}  // namespace
