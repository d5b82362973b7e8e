#pragma once
// Two workspaces that list one file, as teams lay them out: A three folders away from the shared
// file (B's workspace file beside it), two workspaces in sibling folders, and the same with A's
// listing through a link of its own to the shared folder. Each is the demo workspace with copies
// of its own of the other files; the ECU extract lies beside them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/file_bytes.h"

namespace shared_layouts {

inline const QString kSharedLayoutSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

struct SharedLayout {
  const char* name;
  const char* a;       // A's workspace file
  const char* b;       // B's workspace file
  const char* shared;  // the shared file
  const char* link = nullptr;      // "link=target" (the target as the link holds it), or none
  const char* aListed = nullptr;   // how A lists the shared file (none: by its path from A's folder)
};

inline const SharedLayout kSharedLayouts[] = {
    {"A three folders away from the shared file", "teamA/ws/Demo.mcf", "lib/v1/types/L.mcf", "lib/v1/types/DataTypes.arxml"},
    {"sibling folders", "ws1/Demo.mcf", "ws2/B.mcf", "shared/DataTypes.arxml"},
    {"sibling folders, A listing it through a link to the shared folder", "ws1/Demo.mcf", "ws2/B.mcf", "shared/DataTypes.arxml",
     "ws1/lnk=../shared", "lnk/DataTypes.arxml"},
};

// The tree of a layout below root.
inline void MakeSharedTree(const QString& root, const SharedLayout& l) {
  const QString shared = root + u'/' + QLatin1String(l.shared);
  mr::test::PutFileBytes(shared, mr::test::FileBytes(kSharedLayoutSamples + QStringLiteral("DataTypes.arxml")));
  for (const char* mcf : {l.a, l.b}) {
    const QString path = root + u'/' + QLatin1String(mcf);
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const char* f : {"Components.arxml", "Composition.arxml", "PortInterfaces.arxml"})
      mr::test::PutFileBytes(folder.filePath(QLatin1String(f)), mr::test::FileBytes(kSharedLayoutSamples + QLatin1String(f)));
    const QByteArray listed = ">" + (mcf == l.a && l.aListed ? QByteArray(l.aListed) : QFile::encodeName(folder.relativeFilePath(shared))) + "<";
    mr::test::PutFileBytes(path, mr::test::FileBytes(kSharedLayoutSamples + QStringLiteral("Demo.mcf")).replace(">DataTypes.arxml<", listed));
  }
  if (const QStringList link = QString::fromLatin1(l.link).split(u'='); link.size() == 2) {
    EXPECT_TRUE(QFile::link(link[1], root + u'/' + link[0]));
  }
  mr::test::PutFileBytes(root + QStringLiteral("/EcuExtract.arxml"),
                         mr::test::FileBytes(kSharedLayoutSamples + QStringLiteral("project/EcuExtract.arxml")));
}

}  // namespace shared_layouts
