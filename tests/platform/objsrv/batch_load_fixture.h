#pragma once
// What the batch load tests share: everything a reader of the model sees and the records a load
// made, in the model's orders, the AUTOSAR reader's trees of packages, and workspaces of files
// read beforehand.
#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include <sched.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/com/for_slices.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/cpu_affinity_scope.h"
#include "xml_fixture.h"

namespace batch_load_test {

using namespace mr::objsrv;
using mr::com::ComPtr;

inline QString Line(IElement* e) {
  int kind = 0;
  e->GetModelTypeId(&kind);
  return PathOf(e) + u' ' + QString::number(kind) + u' ' + KeyOf(e);
}

// Everything a reader of the model sees, in the model's orders.
inline QStringList Snapshot(Model& m) {
  QStringList out;
  ComPtr<ICollection> all;
  m.GetElementsOfKind(-1, &all);
  int n = 0;
  all->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    all->GetItem(i, &e);
    QString line = Line(e.Get());
    ComPtr<ICollection> referrers;
    e->GetAllReferrers(&referrers);
    int r = 0;
    referrers->GetCount(&r);
    for (int j = 1; j <= r; ++j) {
      ComPtr<IElement> x;
      referrers->GetItem(j, &x);
      line += QStringLiteral(" <- ") + PathOf(x.Get());
    }
    ComPtr<ICollection> targets;
    e->GetReferencedElements(-1, &targets);
    targets->GetCount(&r);
    for (int j = 1; j <= r; ++j) {
      ComPtr<IElement> x;
      targets->GetItem(j, &x);
      line += QStringLiteral(" -> ") + PathOf(x.Get());
    }
    out << line;
  }
  QList<UnresolvedReference> unresolved;
  m.GetUnresolvedReferences(&unresolved);
  for (const UnresolvedReference& u : unresolved) out << u.ownerPath + QStringLiteral(" ?? ") + u.path;
  return out;
}

// The records a load made, field by field, in their orders.
inline QStringList Records(Model& model) {
  const Model::Impl& m = model.impl();
  QStringList out;
  for (std::size_t e = 0; e < m.s.elems.size(); ++e) {
    const Elem& x = m.s.elems[e];
    out << QStringLiteral("e%1 %2 %3/%4 k%5 p%6 c%7-%8 n%9 v%10 r%11 o%12 d%13 kn%14-%15")
               .arg(e)
               .arg(Model::Impl::KeyText(x.key))
               .arg(x.doc)
               .arg(x.node)
               .arg(x.kind)
               .arg(x.nsParent)
               .arg(x.firstChild)
               .arg(x.lastChild)
               .arg(x.next)
               .arg(x.prev)
               .arg(x.firstReferrer)
               .arg(x.firstOutRef)
               .arg(x.detail)
               .arg(x.knPrev)
               .arg(x.knNext);
    // Its place in its kind's list; for a named one, the elements of its parent and name in the
    // name index's order and the head and tail of its chain of a kind and name.
    out.last() += QStringLiteral(" kp%1").arg(x.kindPos);
    if ((x.flags & kAlive) && x.nameNode != mr::xml::kNoNode) {
      const std::string_view name = m.NameView(static_cast<std::uint32_t>(e));
      out.last() += QStringLiteral(" names");
      m.s.byName.ForEach(Model::Impl::NameHash(x.nsParent, name),
                         [&](std::uint32_t o) { out.last() += QStringLiteral(" %1").arg(o); });
      const auto chain = m.s.byKindName.find(Model::Impl::NameHash(0x80000000u | static_cast<std::uint32_t>(x.kind), name));
      out.last() += chain == m.s.byKindName.end() ? QStringLiteral(" none")
                                                  : QStringLiteral(" %1..%2").arg(chain->second.first).arg(chain->second.second);
    }
  }
  for (std::size_t r = 0; r < m.s.refs.size(); ++r) {
    const RefRec& x = m.s.refs[r];
    const auto head = m.s.unresolved.find(x.pathHash);
    out << QStringLiteral("r%1 o%2 %3/%4 t%5 %6-%7 out%8-%9 h%10 u%11")
               .arg(r)
               .arg(x.owner)
               .arg(x.doc)
               .arg(x.node)
               .arg(x.target)
               .arg(x.prevT)
               .arg(x.nextT)
               .arg(x.prevOut)
               .arg(x.nextOut)
               .arg(x.pathHash)
               .arg(head == m.s.unresolved.end() ? -1 : static_cast<qint64>(head->second));
    out.last() += QStringLiteral(" at%1").arg(m.RefAt(x.doc, x.node));
  }
  // Each kind's list, in its order.
  for (std::size_t k = 0; k < m.s.byKind.size(); ++k) {
    if (m.s.byKind[k].empty()) continue;
    QString list = QStringLiteral("kind %1:").arg(k);
    for (const std::uint32_t e : m.s.byKind[k]) list += QStringLiteral(" %1").arg(e);
    out << list;
  }
  out << QStringLiteral("chains %1, references by node %2").arg(m.s.byKindName.size()).arg(m.s.refByNode.size());
  out << QStringLiteral("unresolved buckets %1").arg(m.s.unresolved.size());
  return out;
}

// As the AUTOSAR reader gives the files (comments kept).
inline std::unique_ptr<mr::xml::DocTree> ReadPackages(const char* packages) {
  const QByteArray xml = "<AUTOSAR><AR-PACKAGES>" + QByteArray(packages) + "</AR-PACKAGES></AUTOSAR>";
  auto tree = std::make_unique<mr::xml::DocTree>();
  mr::imex::ReadOptions options;
  options.requireAutosar = false;
  EXPECT_TRUE(mr::imex::ReadArxmlMemory(xml.constData(), static_cast<std::size_t>(xml.size()), QStringLiteral("fixture"),
                                        *tree, options).ok);
  return tree;
}

// The workspace file of a workspace of these files (in dir or below it), in dir.
// The files read beforehand, all at once, and added to m in one load: the model an open that
// indexes each document as its file arrives must make.
inline bool AddFilesReadBeforehand(Model& m, const QStringList& paths) {
  std::vector<mr::imex::LoadedDocument> docs;
  mr::imex::ReadError error;
  if (!mr::imex::LoadArxmlFiles(paths, &docs, &error)) {
    ADD_FAILURE() << error.Text().toStdString();
    return false;
  }
  std::vector<DocumentInput> inputs;
  for (mr::imex::LoadedDocument& d : docs) inputs.push_back({d.path, std::move(d.tree), false});
  AddDocuments(m, std::move(inputs));
  return true;
}

inline QString WriteWorkspaceFile(const QTemporaryDir& dir, const QStringList& paths) {
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcf, mr::imex::DefaultSchema(), QString());
  for (const QString& p : paths) {
    mr::imex::McfFileRef r;
    r.arxml = QDir(dir.path()).relativeFilePath(p);
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString error;
  EXPECT_TRUE(mr::imex::SaveMcfFile(m, mcf, &error)) << error.toStdString();
  return mcf;
}

}  // namespace batch_load_test
