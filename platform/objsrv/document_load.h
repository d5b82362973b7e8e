#pragma once
// Indexing the documents of a workspace at once: what each document needs of its own tree is
// worked out on worker threads while the main thread makes the records document by document,
// in the order given; into an empty model the references are resolved at the end, on several
// threads. The model is the one that Model::AddDocument for each would give (same keys, same
// targets, same orders).
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "platform/xml/doctree.h"

namespace mr::objsrv {

class Model;

struct DocumentInput {
  DocumentInput() = default;
  DocumentInput(QString p, std::unique_ptr<xml::DocTree> t, bool ro = false)
      : path(std::move(p)), tree(std::move(t)), readOnly(ro) {}
  QString path;
  std::unique_ptr<xml::DocTree> tree;
  bool readOnly = false;  // every element of it is read-only
};

// Documents whose trees are still being read when AddDocuments begins (a workspace's files,
// handed on as each is parsed): AddDocuments touches the tree of a document only once it has
// arrived. Called from several threads.
class DocumentArrivals {
 public:
  virtual ~DocumentArrivals() = default;
  // Waits until document i's tree is whole; false when it could not be read. AddDocuments then
  // throws DocumentNotRead once it has indexed the documents before it.
  virtual bool Arrive(std::size_t i) = 0;
  // The nodes of document i: its tree's once it has arrived, else as foretold from its size.
  virtual std::size_t NodesOf(std::size_t i) = 0;
  // Ends every read still going (those not begun are not begun) and waits for them: called
  // before AddDocuments gives up the trees, also when it throws.
  virtual void EndReads() = 0;
};
struct DocumentNotRead : std::exception {
  explicit DocumentNotRead(std::size_t i) : index(i) {}
  const char* what() const noexcept override { return "a document of the load could not be read"; }
  std::size_t index;
};

// Returns the documents' indexes in the model. With `arrivals`, the documents' trees are being
// read still, and each is indexed once it has arrived (the documents before it indexed by then):
// the model is the one a load of the trees read beforehand gives.
std::vector<int> AddDocuments(Model& model, std::vector<DocumentInput> docs, DocumentArrivals* arrivals = nullptr);

}  // namespace mr::objsrv
