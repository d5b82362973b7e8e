#pragma once
// A diagram sheet over the object server: its stream is the one named "StructureGraphic" with
// the sheet's key on the structure container (the least the diagrams need of the design
// binding's sheet; the binding adds membership, settings and the rest).
#include "graphics/diagram/design_object.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VSheet : public VBlock {
 public:
  VSheet(mr::com::ComPtr<mr::objsrv::IElement> container, QString key, QString name);
  QString GetKeyText() const override { return key_; }
  // "%s - Sheet[%s]" of the container's name and the sheet's name.
  QString GetDisplayText() const override;
  // The container's short name.
  QString GetName() const override;
  int ReadDiagramStream(QByteArray* out) override;
  int WriteDiagramStream(const QByteArray& bytes) override;
  int IsDiagramReadOnly() override;
  int IsModelBacked() override { return 1; }
  mr::objsrv::IElement* GetContainer() const { return container_.Get(); }

 private:
  mr::com::ComPtr<mr::objsrv::IElement> container_;
  QString key_;
  QString name_;
};
