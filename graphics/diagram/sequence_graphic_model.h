#pragma once
// The diagram model of a sequence view and its version manager. Its owner is a design object
// that keeps a sequence diagram (VISequenceContextBlock); the stream is the version 105 and the
// diagram's model record (docs/diagram-stream.md). The program makes no such owner: stored
// sequence diagrams are read, drawn and written back as they were read.
#include <cstdint>
#include <memory>

#include <QByteArray>

#include "graphics/diagram/common_graphic_model.h"

// What a design object keeping a sequence diagram offers its model.
class VISequenceContextBlock {
 public:
  virtual ~VISequenceContextBlock() = default;
  // The version the diagram was stored with; 0 when none is recorded.
  virtual std::int32_t GetStoredGraphicVersion() = 0;
  // Copies the stored diagram (1 when the object keeps one) and writes a new one (1 when written).
  virtual int ReadSequenceGraphic(QByteArray* out) = 0;
  virtual int WriteSequenceGraphic(const QByteArray& bytes) = 0;
};

class VSequenceGraphicVersionManager : public VVersionManager {
 public:
  explicit VSequenceGraphicVersionManager(std::int32_t programVersion) : VVersionManager(programVersion) {}
  // Only a sequence context whose diagram is stored with this version or an older one.
  bool IsSupported(VObject* object) override;
  // The stored version becomes the context's (the program's when it records none).
  bool ReadStream(VObject* object, QByteArray* bytes) override;
  bool WriteStream(VObject* object, const QByteArray& bytes) override;
};

class VSequenceGraphicModel : public VCommonGraphicModel {
 public:
  static constexpr std::int32_t kProgramVersion = 105;
  VSequenceGraphicModel();
  // Storing: 105, then the model record; reading: one int (not looked at), then the model
  // record. A damaged stream leaves the diagram as it was and the load state at 5.
  void Serialize(QByteArray* out, const QByteArray* in) override;

 protected:
  std::unique_ptr<VVersionManager> MakeVersionManager(std::int32_t programVersion) override;
  std::unique_ptr<VModelComponentManager> MakeComponentManager() override;
};
