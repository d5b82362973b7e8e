#pragma once
// The catalogue's check of subtrees as the checks above the store take it (the model service's
// checker): what it finds, from its cache or anew, and the messages it makes.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include <QString>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_impl.h"

namespace mr::objsrv {

// A finding of a check: its rule, its element and its text, or for one of the switched rules about
// a port (and an element of its interface) those instead (see Model::Impl::ServiceState).
struct CatalogueFinding {
  int number;
  std::uint32_t elem;
  QString text;
  std::uint32_t port = kNoElem, portElement = kNoElem;
};

// The catalogue's messages of the element's subtree and, withUses, of the subtrees of the
// top-level elements it uses (transitively), as the check lists them; not recorded in the store.
// roots: the elements whose subtrees were checked (check.cpp).
// filesShown: the documents whose findings of no element this run has listed already (null: the
// call is a run of its own). validateBeside: the documents the walk reaches are validated on
// other threads beside it from its start (a check of thousands of elements one after the other
// asks it of the first only: the later ones find them validated, and a thread each costs more
// than it saves).
void CatalogueFindings(Model* model, std::uint32_t e, bool withUses, std::vector<ComPtr<ICheckMessage>>* out,
                       std::vector<std::uint32_t>* roots, std::unordered_set<std::uint32_t>* filesShown = nullptr,
                       bool validateBeside = true);
// Checks every subtree the elements reach (as CatalogueFindings with uses does for each in turn)
// that the check cache lacks, on several threads, and keeps what it finds in the cache as those
// checks would; the subtrees reached, each once, level by level (check.cpp).
std::vector<std::uint32_t> CheckSubtreesReached(Model* model, const std::vector<std::uint32_t>& elems);
// What the catalogue finds for the element with what it uses, as CatalogueFindings lists it, from
// the check cache alone (false when the cache lacks a subtree reached); the subtrees reached are
// walk->roots afterwards. Reads only: several threads may ask at once, each with a walk of its
// own, while nothing changes the model or its check cache.
struct CatalogueWalk {
  std::vector<std::uint64_t> marks;  // a bit per element, clear between walks
  std::vector<std::uint32_t> roots;
};
// passOver: a bit per element, of subtrees the walk need not take (QuietCatalogueRoots): neither
// they nor what they use are walked or listed in walk->roots; the findings stay the same.
bool CheckedCatalogueFindings(const Model::Impl& m, std::uint32_t e, CatalogueWalk* walk,
                              std::vector<CatalogueFinding>* out, const std::vector<std::uint64_t>* passOver = nullptr);
// Of the checked subtrees roots (each with what it uses among them), those whose walk finds
// nothing: neither they nor any subtree they reach holds a finding of the catalogue or of its
// files, or is one that loud tells (what the caller finds there). A bit per element. Reads only.
std::vector<std::uint64_t> QuietCatalogueRoots(const Model::Impl& m, const std::vector<std::uint32_t>& roots,
                                               const std::function<bool(std::uint32_t)>& loud);
ComPtr<ICheckMessage> MakeCheckMessage(int number, int severity, QString text, ComPtr<IElement> element);
// A finding's text with where in its file it stands ("File.arxml line 12"), before its full stop.
QString FindingAt(QString text, const QString& place);
// Where the short name of element e stands in its file ("File.arxml line 12"; the file alone for
// a document edited since it was read; empty for one of no file) (check.cpp).
QString NamePlace(Model* model, std::uint32_t e);
ComPtr<ICheckMessageList> MakeCheckMessageList(std::vector<ComPtr<ICheckMessage>> items);
// Hands a check run's messages to the model's extension, which keeps them (ModelExtension).
void CheckRunDone(Model::Impl& m, ICheckMessageList* list);

}  // namespace mr::objsrv
