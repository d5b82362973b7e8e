#pragma once
// Indexing the documents of a workspace at once: each document is read and what it needs of its
// own tree worked out on worker threads while the main thread makes the records document by
// document, in the order given, so the model is the one that Model::AddDocument for each would give
// (same keys, same orders).
#include <cstddef>
#include <functional>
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

// Adds n documents that `make` gives (make(i, &input) runs on worker threads, for each i once,
// several at a time), indexed in the order of i as the list form indexes them. When make
// answers false for a document, that one and those after it are not added: the result then
// holds fewer than n indexes. expectedNodes (the documents' nodes together, estimated) only
// reserves room.
std::vector<int> AddDocuments(Model& model, std::size_t n, std::size_t expectedNodes,
                              const std::function<bool(std::size_t, DocumentInput*)>& make);

}  // namespace mr::objsrv
