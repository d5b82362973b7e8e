/*
 * Runs RunRteGenerator against small shell scripts in a temporary folder that stand in for the
 * generator or the Perl interpreter. The scripts record their arguments, print lines or end in a
 * chosen way, and the tests compare the result, the message ids and the recorded command line.
 * Printed collects the messages through the sink handed to the call. The interpreter's folder
 * comes from a process-wide environment variable, so a test that sets it first creates an
 * EnvGuard.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "console/rte_generator_run.h"

namespace {

// A failed open returns from this helper only: the test is marked failed but runs on without the
// script.
void WriteScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  // Closed before it is run, since Linux refuses to execute a file still open for writing.
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file that can't be opened reads as empty, so a script that never ran shows up as a mismatch in
// the comparison.
QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Printed {
  QList<int> ids;
  QList<ConsoleArgs> args;
  // The callable holds this object's address, so the object must outlive the call. Both lists grow
  // together: args[i] belongs to ids[i].
  auto sink() {
    return [this](int id, const ConsoleArgs& a) {
      ids.append(id);
      args.append(a);
    };
  }
};

// Restores the variable even when an ASSERT leaves the test early. had_ is needed because qgetenv
// gives an empty value both for an unset variable and for one set to nothing.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
  ~EnvGuard() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace

TEST(RteGeneratorRun, PerlScriptExitCodes) {
  EnvGuard env("ACTIVESTATEPERLPATH");
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(u"gen/Scripts"_qs);
  QDir(dir.path()).mkpath(u"perl"_qs);
  const QString log = dir.filePath(u"argv.txt"_qs);
  {
    QFile script(dir.filePath(u"gen/Scripts/PelorianSwcGen.pl"_qs));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  }
  // The stand-in interpreter records its arguments and ends with the code in its first argument file.
  WriteScript(dir.filePath(u"perl/perl"_qs),
              "for a in \"$@\"; do echo \"$a\"; done > '" + log.toUtf8() + "'\nexit $(cat '" +
                  dir.filePath(u"code"_qs).toUtf8() + "')\n");
  qputenv("ACTIVESTATEPERLPATH", dir.filePath(u"perl"_qs).toUtf8());  // no trailing "/"

  struct Case {
    int code;
    bool ok;
    QList<int> messages;
  };
  // Code 2 still counts as success; 1 fails without a message, 255 fails with message 1023.
  const Case cases[] = {{0, true, {}}, {2, true, {}}, {1, false, {}}, {255, false, {1023}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QFile code(dir.filePath(u"code"_qs));
    ASSERT_TRUE(code.open(QIODevice::WriteOnly));
    code.write(QByteArray::number(c.code));
    code.close();
    RteGeneratorCall call{dir.filePath(u"gen"_qs), u"PelorianSwcGen"_qs, 7, u"-w -I lib"_qs,
                          {u"-j"_qs, u"/tmp/sys info.json"_qs}, dir.path()};
    Printed printed;
    EXPECT_EQ(RunRteGenerator(call, printed.sink()), c.ok);
    EXPECT_EQ(printed.ids, c.messages);
    // One argument per line: "-w -I lib" is split in three and stands before the script, while the
    // path with a blank stays whole after it.
    EXPECT_EQ(ReadAll(log), u"-CA\n-w\n-I\nlib\n"_qs + dir.filePath(u"gen/Scripts/PelorianSwcGen.pl"_qs) +
                                u"\n7\n-j\n/tmp/sys info.json\n"_qs);
    if (c.code == 255) {
      EXPECT_TRUE(printed.args[0][0].text().startsWith(u'"' + dir.filePath(u"perl/perl"_qs) + u"\" -CA -w -I lib"_qs));
    }
  }
}

TEST(RteGeneratorRun, ProgramWinsOverScript) {
  EnvGuard env("ACTIVESTATEPERLPATH");
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(u"Scripts"_qs);
  const QString log = dir.filePath(u"argv.txt"_qs);
  { QFile s(dir.filePath(u"Scripts/PelorianSwcGen.pl"_qs)); ASSERT_TRUE(s.open(QIODevice::WriteOnly)); }
  WriteScript(dir.filePath(u"PelorianSwcGen"_qs), "echo \"$@\" > '" + log.toUtf8() + "'\nexit 0\n");
  // With no interpreter to be found here, the run can succeed only through the program.
  qputenv("ACTIVESTATEPERLPATH", "/nonexistent");
  RteGeneratorCall call{dir.path() + u'/', u"PelorianSwcGen"_qs, 3, QString(), {u"-j"_qs, u"f.json"_qs}, dir.path()};
  Printed printed;
  EXPECT_TRUE(RunRteGenerator(call, printed.sink()));
  EXPECT_EQ(ReadAll(log), u"3 -j f.json\n"_qs);
}

TEST(RteGeneratorRun, MissingGeneratorAndInterpreter) {
  EnvGuard env("ACTIVESTATEPERLPATH");
  QTemporaryDir dir;
  RteGeneratorCall call{dir.path(), u"PelorianSwcGen"_qs, 1, QString(), {}, dir.path()};
  Printed none;
  EXPECT_FALSE(RunRteGenerator(call, none.sink()));
  EXPECT_EQ(none.ids, QList<int>({1022}));
  EXPECT_EQ(none.args[0][0].text(), dir.path() + u"/PelorianSwcGen"_qs);

  QDir(dir.path()).mkpath(u"Scripts"_qs);
  { QFile s(dir.filePath(u"Scripts/PelorianSwcGen.pl"_qs)); ASSERT_TRUE(s.open(QIODevice::WriteOnly)); }
  // This folder is never created, so the script is found but its interpreter is not: 1024 instead
  // of 1022.
  qputenv("ACTIVESTATEPERLPATH", dir.filePath(u"noperl"_qs).toUtf8());
  Printed noPerl;
  EXPECT_FALSE(RunRteGenerator(call, noPerl.sink()));
  EXPECT_EQ(noPerl.ids, QList<int>({1024}));
}

TEST(RteGeneratorRun, CrashCountsAsFailure) {
  QTemporaryDir dir;
  // The shell kills itself by signal, so there is no ordinary exit code to judge.
  WriteScript(dir.filePath(u"PelorianSwcGen"_qs), "kill -SEGV $$\n");
  RteGeneratorCall call{dir.path(), u"PelorianSwcGen"_qs, 1, QString(), {}, dir.path()};
  Printed printed;
  EXPECT_FALSE(RunRteGenerator(call, printed.sink()));
  EXPECT_EQ(printed.ids, QList<int>({1023}));
}

TEST(RteGeneratorRun, PrintedMessagesAreCounted) {
  QTemporaryDir dir;
  // A line may arrive in pieces; only whole lines that begin with the level count.
  WriteScript(dir.filePath(u"PelorianSwcGen"_qs),
              "printf '\\n[Warning] RTE - first\\n[War'; sleep 0.1; printf 'ning] RTE - second\\n'\n"
              "printf 'text with [Warning] inside\\n[Error] RTE - broken\\n[Info] RTE - note'\nexit 1\n");
  RteGeneratorCall call{dir.path(), u"PelorianSwcGen"_qs, 1, QString(), {}, dir.path()};
  Printed printed;
  RteGeneratorOutput counts;
  EXPECT_FALSE(RunRteGenerator(call, printed.sink(), &counts));
  // The halves "[War" and "ning]" join into the second warning; the one inside a text line is left
  // out.
  EXPECT_EQ(counts.warnings, 2);
  EXPECT_EQ(counts.errors, 1);
}
