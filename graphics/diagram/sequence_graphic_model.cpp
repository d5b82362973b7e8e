/*
 * Moves a sequence diagram between its design object and the canvas model. The version manager
 * reaches the object by a cast to the sequence context, judges by the stored version whether it is
 * supported, and passes the raw bytes; the model turns those bytes into symbols and back. Storing
 * and loading both mark their progress in the load state, which gets its finished value only after
 * the whole stream went through.
 */
#include "graphics/diagram/sequence_graphic_model.h"

#include <new>

#include "graphics/canvas/archive.h"
#include "graphics/diagram/topology_symbols.h"

using namespace mr::canvas;

namespace {
// Serialisation states of the common model while a sequence diagram is read or written.
constexpr int kSequenceSaved = 1;
constexpr int kSequenceLoaded = 2;
constexpr int kSequenceSaving = 4;
constexpr int kSequenceLoading = 5;
}  // namespace

bool VSequenceGraphicVersionManager::IsSupported(VObject* object) {
  auto* context = dynamic_cast<VISequenceContextBlock*>(object);
  // Compared as unsigned, so a negative stored version is refused: against 105, both 0 and 105
  // pass, while 106 and -1 (4294967295) do not.
  return context && static_cast<std::uint32_t>(context->GetStoredGraphicVersion()) <= static_cast<std::uint32_t>(program_);
}

bool VSequenceGraphicVersionManager::ReadStream(VObject* object, QByteArray* bytes) {
  auto* context = dynamic_cast<VISequenceContextBlock*>(object);
  if (!context) return false;
  const std::int32_t stored = context->GetStoredGraphicVersion();
  stored_ = stored == 0 ? program_ : stored;
  return context->ReadSequenceGraphic(bytes) == 1 && !bytes->isEmpty();
}

bool VSequenceGraphicVersionManager::WriteStream(VObject* object, const QByteArray& bytes) {
  auto* context = dynamic_cast<VISequenceContextBlock*>(object);
  return context && context->WriteSequenceGraphic(bytes) == 1;
}

VSequenceGraphicModel::VSequenceGraphicModel() : VCommonGraphicModel(kProgramVersion) {
  InitDiagramModelClasses();
  Initialize();
}

std::unique_ptr<VVersionManager> VSequenceGraphicModel::MakeVersionManager(std::int32_t programVersion) {
  return std::make_unique<VSequenceGraphicVersionManager>(programVersion);
}

std::unique_ptr<VModelComponentManager> VSequenceGraphicModel::MakeComponentManager() {
  return std::make_unique<VModelComponentManager>();
}

void VSequenceGraphicModel::Serialize(QByteArray* out, const QByteArray* in) {
  if (out) {
    SetLoadState(kSequenceSaving);
    try {
      Archive ar(out);
      ar.WriteInt32(kProgramVersion);
      WriteDiagramModelRecord(*this, ar);
      ar.Flush();
      SetLoadState(kSequenceSaved);
      SetModified(false);
    } catch (const ArchiveError&) {
      // Serialize returns nothing, so the emptied buffer is what shows the failure; the load state
      // stays at 4 and the modified flag is not cleared.
      out->clear();
    } catch (const std::bad_alloc&) {
      out->clear();
    }
    return;
  }
  SetLoadState(kSequenceLoading);
  Archive ar(*in);
  try {
    ar.ReadInt32();
    std::vector<Component*> children = ReadDiagramModelRecord(*this, ar);
    if (ar.Position() != ar.Size()) throw ArchiveError("bytes after the diagram");
    DropForeignTopologyReferences(children);
    // The old symbols go only now, after the record was read to its last byte: a stream rejected
    // above has not touched them.
    DeleteAllSymbols();
    ClearIdentifierMap();
    AdoptLoadedChildren(std::move(children));
    ar.DeleteUnowned();
    SetLoadState(kSequenceLoaded);
    SetModified(false);
  } catch (const ArchiveError&) {
    ar.DeleteUnowned();
  } catch (const std::bad_alloc&) {
    ar.DeleteUnowned();
  }
}
