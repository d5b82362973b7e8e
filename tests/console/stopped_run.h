#pragma once
// A program of the tool family started as users start it (shimmed_run.h's environment, the rename
// shim preloaded with the given settings), which stops itself where the shim says (SIGSTOP): the
// test waits until it stands there, or has ended without getting there, runs other programs
// meanwhile and then lets it go on. No timing is involved.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "shimmed_run.h"
#include "tests/file_bytes.h"

class StoppedRun {
 public:
  StoppedRun(const QString& dir, const QString& home, const QString& program, const QStringList& args,
             const QMap<QString, QString>& shim, const QString& outputFile)
      : output_(outputFile) {
    std::vector<std::string> argv{ProgramPath(program).toStdString()}, env;
    for (const QString& a : args) argv.push_back(a.toStdString());
    for (const QString& e : ShimmedEnvironment(home, shim).toStringList()) env.push_back(e.toStdString());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = dir.toStdString(), out = outputFile.toStdString();
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    EXPECT_EQ(posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    EXPECT_EQ(::waitpid(pid_, &status, WUNTRACED), pid_);
    stopped_ = WIFSTOPPED(status);
    if (!stopped_) ended_ = status;
  }
  ~StoppedRun() {
    if (stopped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  StoppedRun(const StoppedRun&) = delete;
  StoppedRun& operator=(const StoppedRun&) = delete;

  bool Stopped() const { return stopped_; }
  // Lets it go on until it stops again (true) or ends.
  bool GoOnToNextStop() {
    if (!stopped_) return false;
    int status = 0;
    ::kill(pid_, SIGCONT);
    EXPECT_EQ(::waitpid(pid_, &status, WUNTRACED), pid_);
    stopped_ = WIFSTOPPED(status);
    if (!stopped_) ended_ = status;
    return stopped_;
  }
  // Lets it go on to its end; its exit code (-1: it did not end normally).
  int Finish() {
    while (GoOnToNextStop()) {
    }
    return WIFEXITED(ended_) ? WEXITSTATUS(ended_) : -1;
  }
  QString Output() const { return QString::fromUtf8(mr::test::FileBytes(output_)); }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
  int ended_ = 0;
  QString output_;
};
