#pragma once
// A file that two workspaces list, whose save from the other workspace was killed after its
// journal: only that workspace's next open completes the save, and only while the file still
// holds what that save left there. A save of this workspace that wrote the file meanwhile would
// leave the other save unable to complete, so it is refused, and an open says so.
#include <QString>
#include <QStringList>

#include <vector>

namespace mr::imex {

// A file of `files` that a journal of another workspace names (its save interrupted, or under way).
struct PendingSave {
  QString file;       // as given
  QString journal;    // the journal's path
  QString workspace;  // the workspace file whose journal it is (its next open completes the save)
};

// The saves pending on `files` that journals other than ownMcf's name. A journal is found where a
// file or a staged file of it beside it names the journal of its save (the mark a save gives each
// file it stages outside its journal's folder, which a file put in place keeps), and where it lies
// in the file's own folder. A journal that such a mark names and that cannot be read counts too.
std::vector<PendingSave> PendingSavesOf(const QStringList& files, const QString& ownMcf);

// Why a save of ownMcf may not write `targets` now (each pending save named, and what its user
// must do); empty when it may.
QString PendingSavesRefusal(const QStringList& targets, const QString& ownMcf);

// What an open of ownMcf says about the saves pending on its files `files`; empty when there are none.
QString PendingSavesNote(const QStringList& files, const QString& ownMcf);

}  // namespace mr::imex
