#pragma once
// Indexing the documents of a workspace at once: what each document needs of its own tree is
// worked out on worker threads while the main thread makes the records document by document,
// in the order given; into an empty model the references are resolved at the end, on several
// threads. The model is the one that Model::AddDocument for each would give (same keys, same
// targets, same orders).
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "platform/xml/doctree.h"

namespace mr::objsrv {

class Model;

// What AddDocuments works out of a document's tree before it makes its records, made ahead of
// it (see PlanDocument).
struct DocumentPlan;

// The plan AddDocuments makes of `tree` for a document at `path`, made ahead on a thread that has
// nothing else to do before the model is touched (a read of several files makes the first ones'
// while its last file is parsed). AddDocuments takes it for the document of this tree while the
// tree stands as it was planned, and plans again otherwise. Nothing for an empty tree.
// Thread-safe.
std::shared_ptr<DocumentPlan> PlanDocument(const xml::DocTree& tree, const QString& path);

struct DocumentInput {
  DocumentInput() = default;
  DocumentInput(QString p, std::unique_ptr<xml::DocTree> t, bool ro = false, std::shared_ptr<DocumentPlan> made = nullptr)
      : path(std::move(p)), tree(std::move(t)), readOnly(ro), plan(std::move(made)) {}
  QString path;
  std::unique_ptr<xml::DocTree> tree;
  bool readOnly = false;  // every element of it is read-only
  std::shared_ptr<DocumentPlan> plan;  // of `tree` at `path`, made ahead (or none)
};

// Returns the documents' indexes in the model.
std::vector<int> AddDocuments(Model& model, std::vector<DocumentInput> docs);

}  // namespace mr::objsrv
