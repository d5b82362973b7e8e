/*
 * Resolves coverage table rows to model elements, compares their properties as text, and re-reads
 * a saved workspace to check its file against a schema release. CheckRows reaches each element
 * through RowElement and goes on after a failed row, so one run reports the bad rows together.
 * SavedWorkspaceIssues works from the files on disk, not from a model, and returns read errors in
 * the same list as schema findings, so an empty list means both steps succeeded.
 */
#include "coverage_rows.h"

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/persistence.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

ComPtr<IElement> RowElement(Model& model, const char* path, const std::vector<std::pair<int, int>>& down) {
  ComPtr<IElement> e;
  EXPECT_EQ(model.FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
  // Each step moves e to the child found, so {{kArray, 1}, {kArrayDetail, 1}} goes one level down
  // and then another. A missing child leaves e null, which ends the walk at the next turn.
  for (auto [kind, n] : down) {
    if (!e) break;
    ComPtr<ICollection> c;
    ComPtr<IElement> next;
    if (SUCCEEDED(e->GetChildrenOfKind(kind, &c)) && c) c->GetItem(n, &next);
    EXPECT_TRUE(next) << path << " has no child " << n << " of kind " << kind;
    e = next;
  }
  return e;
}

void CheckRows(Model& model, const std::vector<CoverageRow>& rows) {
  for (const CoverageRow& r : rows) {
    ComPtr<IElement> e = RowElement(model, r.path, r.down);
    if (!e) continue;
    QString text;
    if (PropertyType(r.prop) == PropType::Ref) {
      ComPtr<IElement> target;
      if (e->GetReference(r.prop, &target) != S_OK || !target) {
        ADD_FAILURE() << r.path << " " << PropertyName(r.prop) << ": no target";
        continue;
      }
      text = PathOf(target.Get());
    } else {
      QVariant v;
      if (e->GetProperty(r.prop, &v) != S_OK) {
        ADD_FAILURE() << r.path << " " << PropertyName(r.prop) << ": no value";
        continue;
      }
      // Expected texts follow QVariant's own conversion: a bool reads "true" or "false", the
      // double 3.6 reads "3.6".
      text = v.toString();
    }
    EXPECT_EQ(text, QString::fromLatin1(r.expected)) << r.path << " " << PropertyName(r.prop);
  }
}

QStringList SavedWorkspaceIssues(const QString& mcfPath, int schemaCode) {
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  if (!mr::imex::ReadMcfFile(mcfPath, &mcf, &error)) return {error.Text()};
  if (mcf.fileRefs.size() != 1) return {QStringLiteral("%1 files in the workspace").arg(mcf.fileRefs.size())};
  mr::xml::DocTree tree;
  const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(mr::imex::ResolveMcfPath(mcfPath, mcf.fileRefs[0].arxml), tree);
  if (!r.ok) return {r.error.Text()};
  QStringList issues;
  for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(schemaCode)->Mask()))
    issues << i;
  return issues;
}

