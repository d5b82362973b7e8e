#pragma once
// Indexing the documents of a workspace at once: what each document needs of its own tree is
// worked out on worker threads while the main thread makes the records document by document,
// in the order given; into an empty model the references are resolved at the end, on several
// threads. The model is the one that Model::AddDocument for each would give (same keys, same
// targets, same orders).
#include <memory>
#include <vector>

#include <QString>

#include "platform/xml/doctree.h"

namespace mr::objsrv {

class Model;

struct DocumentInput {
  QString path;
  std::unique_ptr<xml::DocTree> tree;
  bool readOnly = false;  // every element of it is read-only
};

// Returns the documents' indexes in the model.
std::vector<int> AddDocuments(Model& model, std::vector<DocumentInput> docs);

}  // namespace mr::objsrv
